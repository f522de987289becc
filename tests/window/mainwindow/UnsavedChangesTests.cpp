/*
 * Types the close and quit shortcuts into document windows and checks which questions are asked,
 * which windows stay and what the files hold afterwards. Each test queues its replies in the
 * fixture's answers, types the shortcut, lets events run and compares the recorded questions. The
 * print media stands for a document's content: where a file is saved beforehand it holds "Plain"
 * and the later edit is "Matte", so the value read back tells whether the edit was written.
 * Questions and answers live in the fixture, so they are set anew for each round.
 */
#include "DocumentWindowTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "printing/operation/MVXPrintRunGuard.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Compared as a whole text; %1 takes the file name with its extension, or Untitled for a document
// without a file.
const QString changesQuestion = QStringLiteral("Do you want to save the changes made to the document \"%1\"?");
// The values 0, 1 and 2 go into the same list of ints as the replies to the printing question,
// where 0 and 1 have another meaning.
enum Answer { Save, DontSave, Cancel };

// A file's bytes and time of change: what "not written" means.
struct FileState
{
    QByteArray bytes;
    QDateTime modified;
    // Both parts must match, so a rewrite with the same bytes can still show in the time.
    friend bool operator==(const FileState &, const FileState &) = default;
};

FileState stateOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes rather than a failure.
    return {file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), QFileInfo(path).lastModified()};
}

class UnsavedChangesTest : public DocumentWindowTest
{
protected:
    // Changes the print media and lets events run, so that the window has taken note of the edit
    // before a key is typed.
    void edit(MVXPersistentDocument *document, const QString &media)
    {
        document->document()->printInfo()->setPrintMedia(media);
        settle();
    }
    // The media stored in the document file at `path`, or why it cannot be read.
    QString storedMedia(const QString &path)
    {
        auto opened = documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
        // Returned in place of the media, so the caller's comparison fails and prints the reason.
        if (!opened)
            return opened.error().description;
        // Read before closing, since the document may not outlive it.
        const QString media = (*opened)->document()->printInfo()->printMedia();
        (*opened)->close();
        // The condition never holds, so events run for the full waiting time and the close can
        // finish.
        processEventsUntil([] { return false; });
        return media;
    }
    // Searches the window's children by object name and passes over hidden boxes; null when no
    // error is up.
    static QMessageBox *shownError(QWidget *window)
    {
        for (QMessageBox *box : window->findChildren<QMessageBox *>(QStringLiteral("errorMessage")))
            if (box->isVisible())
                return box;
        return nullptr;
    }
};

} // namespace

// Each row closes one window with Ctrl+W. In "editedSave" the file is saved with "Plain", the
// document is changed to "Matte" and the answer is Save, so the file must differ from its earlier
// state and read back as "Matte".
TEST_F(UnsavedChangesTest, ClosingAskAboutUnsavedChangesAndKeepsWhatTheUserChose)
{
    struct Row
    {
        const char *name;
        bool edited;
        bool untitled;
        QList<int> answers;
        // A name without extension; empty stands for a cancelled panel.
        QString savePanelAnswer;
        bool closes;
        // The media the document's file holds afterwards (untitled: the file chosen in the panel).
        const char *stored;
        // Compared only for rows that have a file before the close.
        bool fileUntouched;
    };
    const Row rows[] = {
        {"unedited", false, false, {}, {}, true, "Plain", true},
        {"editedCancel", true, false, {Cancel}, {}, false, "Plain", true},
        {"editedDontSave", true, false, {DontSave}, {}, true, "Plain", true},
        {"editedSave", true, false, {Save}, {}, true, "Matte", false},
        {"untitledSaveGoesThroughSaveAs", true, true, {Save}, "chosen", true, "Matte", false},
        {"untitledSaveCancelledInThePanel", true, true, {Save}, "", false, nullptr, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        questions.clear();
        answers = row.answers;
        // An empty name joined to the folder would still give a path, so the cancelled panel gets
        // an empty string instead.
        savePanel.answer = row.savePanelAnswer.isEmpty() ? QString() : folder.filePath(row.savePanelAnswer);
        savePanel.proposed.clear();
        const QString path = folder.filePath(QStringLiteral("%1.folvio").arg(row.name));
        MVXMainWindowController *window = row.untitled ? newWindow() : savedWindow(QFileInfo(path).fileName());
        ASSERT_NE(window, nullptr);
        MVXPersistentDocument *document = documents.documents().last();
        if (!row.untitled) {
            // Puts a known value into the file, so that a later "Matte" can only come from the
            // save made while closing.
            edit(document, "Plain");
            ASSERT_TRUE(document->saveDocument());
        }
        if (row.edited)
            edit(document, "Matte");
        // Taken after the edit and right before the key, so a difference can only come from
        // closing.
        const FileState before = stateOf(path);

        type(window, Qt::Key_W, Qt::ControlModifier);
        // Ends early once the document has closed; a row that stays open uses up the waiting time.
        // The result is checked below for both cases.
        processEventsUntil([&] { return !isOpen(document); });

        EXPECT_EQ(!isOpen(document), row.closes);
        const QStringList asked =
            row.edited ? QStringList{changesQuestion.arg(row.untitled ? "Untitled" : QFileInfo(path).fileName())}
                       : QStringList{};
        EXPECT_EQ(questions, asked);
        // Both untitled rows answer Save, which leads to the panel once, even if the panel is then
        // cancelled.
        EXPECT_EQ(savePanel.proposed.size(), row.untitled ? 1 : 0);
        // The window is looked at only while its document is open; after a close the pointer may
        // be stale.
        if (isOpen(document)) {
            EXPECT_TRUE(window->isWindowModified()) << "kept open with its work";
        }
        if (!row.untitled) {
            EXPECT_EQ(stateOf(path) == before, row.fileUntouched);
        }
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
        // The save adds the extension: "chosen" becomes chosen.folvio. For the cancelled panel
        // this gives a file named just .folvio, which must not exist.
        const QString stored = row.untitled ? folder.filePath(row.savePanelAnswer + ".folvio") : path;
        if (row.stored) {
            EXPECT_EQ(storedMedia(stored), row.stored);
        } else {
            EXPECT_FALSE(QFileInfo::exists(stored));
        }
    }
}

// A save that fails keeps the window and its work, and tells why.
TEST_F(UnsavedChangesTest, ASaveThatFailsKeepsTheWindowOpenWithTheErrorShown)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXPersistentDocument *document = documents.documents().first();
    edit(document, "Matte");
    // No folder can be made below a plain file: the save fails whoever runs the test
    // (a read-only folder does not stop the superuser).
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    savePanel.answer = folder.filePath("plain/document.folvio");
    answers = {Save};

    type(window, Qt::Key_W, Qt::ControlModifier);
    // Runs for the full time, so a window that closed late by mistake would be noticed.
    processEventsUntil([] { return false; });
    EXPECT_TRUE(isOpen(document));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindowModified());
    QMessageBox *error = shownError(window);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "The document could not be saved.");
    EXPECT_FALSE(error->informativeText().isEmpty());
}

// A print run comes first: keeping it keeps the window without asking about
// the changes; once printing has been cancelled and has stopped, the changes
// are asked about before the window goes.
TEST_F(UnsavedChangesTest, APrintRunIsAskedAboutBeforeTheChanges)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXPersistentDocument *document = documents.documents().first();
    edit(document, "Matte");
    // No real printing takes place: the run is only registered for this canvas, and with an empty
    // callback it lasts until the test calls runEnded.
    MVXPrintRunGuard::runStarted(window->canvas(), [] {});

    answers = {0}; // continue printing
    type(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(questions, QStringList{"This document is being printed."});
    EXPECT_TRUE(isOpen(document));

    questions.clear();
    // Used in turn: the first reply goes to the printing question, the second waits for the
    // question about the changes.
    answers = {1, DontSave}; // cancel printing, then do not save
    type(window, Qt::Key_W, Qt::ControlModifier);
    // The run is still registered, so the second question must not have come yet.
    EXPECT_EQ(questions, QStringList{"This document is being printed."});
    MVXPrintRunGuard::runEnded(window->canvas());
    // The close goes on by itself once the run has ended, without a second Ctrl+W.
    EXPECT_TRUE(processEventsUntil([&] { return !isOpen(document); }));
    EXPECT_EQ(questions, QStringList({"This document is being printed.", changesQuestion.arg("Untitled")}));
}

// Quit asks about every edited window in turn; the first Cancel keeps every
// window open, each of the earlier ones saved or not as answered.
TEST_F(UnsavedChangesTest, QuitReviewsEveryEditedWindowAndStopsAtTheFirstCancel)
{
    struct Row
    {
        const char *name;
        QList<int> answers;
        bool allClose;
        const char *firstStored;
        const char *secondStored;
    };
    // In "saveThenCancel" the first file already holds "Matte" when the second window cancels, yet
    // both windows stay open.
    const Row rows[] = {
        {"saveThenCancel", {Save, Cancel}, false, "Matte", "Plain"},
        {"dontSaveThenCancel", {DontSave, Cancel}, false, "Plain", "Plain"},
        {"saveThenDontSave", {Save, DontSave}, true, "Matte", "Plain"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString firstPath = folder.filePath(QStringLiteral("%1-first.folvio").arg(row.name));
        const QString secondPath = folder.filePath(QStringLiteral("%1-second.folvio").arg(row.name));
        // Opened first, so it takes index 0 and the two edited documents are found at 1 and 2
        // below.
        MVXMainWindowController *unedited = newWindow();
        MVXMainWindowController *first = savedWindow(QFileInfo(firstPath).fileName());
        MVXMainWindowController *second = savedWindow(QFileInfo(secondPath).fileName());
        ASSERT_TRUE(unedited && first && second);
        const QList<MVXPersistentDocument *> opened = documents.documents();
        for (MVXPersistentDocument *document : {opened.at(1), opened.at(2)}) {
            edit(document, "Plain");
            ASSERT_TRUE(document->saveDocument());
            edit(document, "Matte");
        }
        questions.clear();
        answers = row.answers;

        type(first, Qt::Key_Q, Qt::ControlModifier);
        processEventsUntil([&] { return documents.documents().isEmpty(); });

        EXPECT_EQ(questions, QStringList({changesQuestion.arg(QFileInfo(firstPath).fileName()),
                                          changesQuestion.arg(QFileInfo(secondPath).fileName())}))
            << "the unedited window is not asked about";
        EXPECT_EQ(documents.documents().isEmpty(), row.allClose);
        if (!row.allClose) {
            // Compares the document pointers in order, so a window closed and opened again would
            // not pass.
            EXPECT_EQ(documents.documents(), opened) << "every window stays open";
        }
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
        EXPECT_EQ(storedMedia(firstPath), row.firstStored);
        EXPECT_EQ(storedMedia(secondPath), row.secondStored);
    }
}
