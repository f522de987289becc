/*
 * Sends synthetic drag-enter and drop events to a text field and checks which URLs it takes, what
 * text it then shows and what its delegate hears. The fixture writes real files into a temporary
 * folder, since acceptance depends on file type and contents as well as on names. Both tests go
 * through dragOnto, which plays one drag from entering to dropping and returns an Outcome to
 * compare. Field and delegate are shared by all drags of a test, so the table test resets them
 * before each case.
 */
#include "widgets/controls/MVXDropTextField.h"
#include "widgets/controls/MVXDropTextFieldDelegate.h"

#include "TestProfiles.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString iccProfile = QStringLiteral("application/vnd.iccprofile");

class RecordingDropDelegate final : public MVXDropTextFieldDelegate
{
public:
    QList<QUrl> dropped;
    void textFieldDidDropURL(MVXDropTextField &, const QUrl &url) override { dropped << url; }
};

// A folder with two ICC profiles (one named like a text file), a text file
// (one named like a profile), a folder and a FIFO.
class DropFieldTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no case is judged against a
    // half-written folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(TestProfiles::writeFile(path("profile.icc"), TestProfiles::sRGB()));
        ASSERT_TRUE(TestProfiles::writeFile(path("second profile.txt"), TestProfiles::gray()));
        ASSERT_TRUE(TestProfiles::writeFile(path("notes.txt"), "a few words\n"));
        ASSERT_TRUE(TestProfiles::writeFile(path("fake.icc"), "not a profile at all\n"));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.icc")));
        // Opening a FIFO for reading normally blocks until a writer appears, so a field that tried
        // to read its contents would hang the test instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.icc")).constData(), 0600), 0);
        field.setDropDelegate(&delegate);
        field.setText(QStringLiteral("before"));
    }

    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    QUrl file(const char *name) const { return QUrl::fromLocalFile(path(name)); }

    // The defaults describe a refused drag, so dragOnto can return early without filling in the
    // rest.
    struct Outcome
    {
        bool entered = false;
        Qt::DropAction enteredAction = Qt::IgnoreAction;
        bool dropped = false;
    };

    // Drags `urls` onto the field; `beforeDrop` runs between entering and dropping.
    Outcome dragOnto(const QList<QUrl> &urls, Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction,
                     const std::function<void()> &beforeDrop = {})
    {
        // The events keep only a pointer to this object, so it has to outlive both of them.
        QMimeData data;
        // An empty list becomes a drag that carries text and no URLs at all, not one with an empty
        // URL list.
        if (urls.isEmpty())
            data.setText(QStringLiteral("just text"));
        else
            data.setUrls(urls);
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared beforehand so that an accepted event can only mean that its handling accepted
        // it; the drop below does the same.
        enter.setAccepted(false);
        QApplication::sendEvent(&field, &enter);
        Outcome outcome;
        outcome.entered = enter.isAccepted();
        outcome.enteredAction = enter.dropAction();
        // A refused drag gets no drop event, so `dropped` stays false and `beforeDrop` does not
        // run.
        if (!outcome.entered)
            return outcome;
        if (beforeDrop)
            beforeDrop();
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(&field, &drop);
        outcome.dropped = drop.isAccepted();
        return outcome;
    }

    QTemporaryDir folder;
    MVXDropTextField field;
    RecordingDropDelegate delegate;
};

} // namespace

TEST_F(DropFieldTest, TakesExactlyOneFileOfItsTypesAsALink)
{
    struct Case
    {
        const char *name;
        QStringList types;
        QList<QUrl> urls;
        QString shown; // empty: refused
    };
    const QStringList profiles{iccProfile};
    // The type filter applies before the count: notes.txt with profile.icc is taken when only
    // profiles count, because one file matches, while notes.txt with fake.icc is refused without
    // types, because both match. An empty type list still leaves out folders, FIFOs, missing files
    // and web links.
    const Case cases[] = {
        {"none", profiles, {}, {}},
        {"oneProfile", profiles, {file("profile.icc")}, QStringLiteral("profile.icc")},
        {"aProfileKnownByItsContents", profiles, {file("second profile.txt")}, QStringLiteral("second profile.txt")},
        {"twoProfiles", profiles, {file("profile.icc"), file("second profile.txt")}, {}},
        {"oneProfileAmongOtherFiles", profiles, {file("notes.txt"), file("profile.icc")}, QStringLiteral("profile.icc")},
        {"aNonProfile", profiles, {file("notes.txt")}, {}},
        {"aNonProfileNamedLikeOne", profiles, {file("fake.icc")}, {}},
        {"anyFileWithoutTypes", {}, {file("notes.txt")}, QStringLiteral("notes.txt")},
        {"twoFilesWithoutTypes", {}, {file("notes.txt"), file("fake.icc")}, {}},
        {"aFolder", {}, {file("folder.icc")}, {}},
        {"aFifo", {}, {file("pipe.icc")}, {}},
        {"aMissingFile", {}, {file("missing.icc")}, {}},
        {"aWebLink", {}, {QUrl(QStringLiteral("https://example.com/profile.icc"))}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back a known text, so that finding "before" after a refusal shows the field was
        // left alone and not that an earlier case's name remained.
        field.setText(QStringLiteral("before"));
        delegate.dropped.clear();
        field.setMimeTypes(c.types);
        const Outcome outcome = dragOnto(c.urls);
        const bool accepted = !c.shown.isEmpty();
        EXPECT_EQ(outcome.entered, accepted);
        EXPECT_EQ(outcome.dropped, accepted);
        if (accepted) {
            EXPECT_EQ(outcome.enteredAction, Qt::LinkAction);
            EXPECT_EQ(field.text(), c.shown) << "the file name only";
            EXPECT_EQ(delegate.dropped.size(), 1);
            // value(0) yields an empty QUrl when nothing was recorded, so a missing drop fails
            // these checks instead of reading past the list.
            EXPECT_TRUE(delegate.dropped.value(0).isLocalFile());
            EXPECT_EQ(delegate.dropped.value(0).fileName(), c.shown);
        } else {
            EXPECT_EQ(field.text(), QStringLiteral("before"));
            EXPECT_TRUE(delegate.dropped.isEmpty());
        }
    }
}

TEST_F(DropFieldTest, RefusesADropWhoseFileWentAwayAndDragsItCannotLinkTo)
{
    field.setMimeTypes({iccProfile});
    // The file exists on entering and is removed before the drop, so an accepted enter is no
    // promise: the file has to be looked at again when it is dropped.
    const Outcome gone = dragOnto({file("profile.icc")}, Qt::CopyAction | Qt::LinkAction,
                                  [&] { ASSERT_TRUE(QFile::remove(path("profile.icc"))); });
    EXPECT_TRUE(gone.entered);
    EXPECT_FALSE(gone.dropped);
    EXPECT_EQ(field.text(), QStringLiteral("before")) << "the field keeps its text";
    EXPECT_TRUE(delegate.dropped.isEmpty()) << "and the delegate hears of no drop";

    EXPECT_FALSE(dragOnto({file("second profile.txt")}, Qt::MoveAction).entered) << "only copy or link";
    // The file exists, has the right type and comes with both default actions, so being disabled
    // is the only reason left to refuse it.
    field.setEnabled(false);
    EXPECT_FALSE(dragOnto({file("second profile.txt")}).entered) << "a disabled field takes nothing";
    EXPECT_TRUE(delegate.dropped.isEmpty());
}
