/*
 * Checks how a cell handles its frame, rotation, stacking value, border and drag data within a
 * whole document built by ModelBuilder. The frame tests count notifications and undo steps, so
 * that a write announces what changed and can be taken back as one step. The border tests tell
 * apart the cell's own border, the section's border and defaults that are never stored; the layout
 * kind decides which one applies. The drag tests turn a cell into bytes and back, and expect null
 * for data that does not name a live cell of the given context.
 */
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Observation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a new document. Tests make their changes through model.inStep() when they want
// to undo them as one step.
class CellTest : public ::testing::Test
{
protected:
    // A cell on the first page of a section laid out by `kind`, the undo stack empty.
    MVXCell *cellIn(const QString &kind, const QRectF &frame = QRectF(100, 100, 200, 150), double rotation = 0)
    {
        // The kind is set before the cell is added, so the cell starts out under the layout the
        // test asks for.
        model.setLayoutKind(kind);
        return model.addCell(model.page(0), frame, nullptr, rotation);
    }

    // Counts the border entities in the context. Tests compare it before and after a read, since a
    // detached default does not show up here.
    qsizetype borderEntities() { return model.context().fetch<MVXBorderSettings>().size(); }

    ModelBuilder model;
};

TEST_F(CellTest, SettingTheStoredFrameChangesNothing)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    NotificationRecorder changed(MVXModelCellChangedNotification, cell);
    // Every value is the one already stored, so the call must neither announce a change nor leave
    // an undo step.
    cell->setFrameAndRotationAndZ(cell->frame(), cell->rotationValue(), cell->zValue());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(CellTest, FrameRotationAndZAreOneStepAndUndoRestoresThem)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    // The z given by the model is remembered rather than assumed, and the later values are
    // measured from it.
    const qint32 z = cell->zValue();
    NotificationRecorder changed(MVXModelCellChangedNotification, cell);
    int frameChanges = 0;
    const store::Observation observation = store::observe(
        cell, MVXCell::frameKey, store::ObserveOption::New, [&](const store::Change &) { ++frameChanges; });

    // Only z: still a full change.
    model.inStep([&] { cell->setFrameAndRotationAndZ(cell->frame(), 0, z + 3); });
    EXPECT_EQ(cell->zValue(), z + 3);
    EXPECT_EQ(changed.count(), 1);
    // The frame's observer stays silent because no part of the frame moved, though the cell's own
    // notification was sent.
    EXPECT_EQ(frameChanges, 0);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("cell manipulation"));

    model.inStep([&] { cell->setFrameAndRotationAndZ(QRectF(1.5, 2, 30, 40), 90, 7); });
    EXPECT_EQ(cell->frame(), QRectF(1.5, 2, 30, 40));
    // All four numbers of the frame change at once, yet the frame's observer hears a single
    // change.
    EXPECT_EQ(frameChanges, 1);
    EXPECT_EQ(changed.count(), 2);

    model.undoManager().undo();
    EXPECT_EQ(cell->frame(), QRectF(100, 100, 200, 150));
    EXPECT_EQ(cell->rotationValue(), 0.0f);
    // Only the second step is undone, so z returns to z + 3 and not to its first value.
    EXPECT_EQ(cell->zValue(), z + 3);
    // An undo announces the cell as well, which makes three: two writes and one undo.
    EXPECT_EQ(changed.count(), 3);
    model.undoManager().undo();
    EXPECT_EQ(cell->zValue(), z);
    model.undoManager().redo();
    model.undoManager().redo();
    EXPECT_EQ(cell->frame(), QRectF(1.5, 2, 30, 40));
    EXPECT_EQ(cell->rotationValue(), 90.0f);
    EXPECT_EQ(cell->zValue(), 7);
}

// A move tells the observers of the values that moved, not of those that
// stayed; a value the cell lacked is written with the others.
TEST_F(CellTest, AWriteOfFrameRotationAndZChangesOnlyWhatDiffers)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    // Clears the rotation so that the next write finds one value missing. It would read as 0, the
    // same number that is about to be written.
    cell->setRotation(std::nullopt);
    QStringList heard;
    std::vector<store::Observation> observations;
    for (const QString key : {"x", "y", "width", "height", "rotation", "z"})
        observations.push_back(store::observe(cell, key, store::ObserveOption::New,
                                              [&heard, key](const store::Change &) { heard << key; }));
    // Only x differs, going from 100 to 130. The rotation is written too, since a missing value is
    // not the same as a stored 0.
    model.inStep([&] { cell->setFrameAndRotationAndZ(QRectF(130, 100, 200, 150), 0, cell->zValue()); });
    EXPECT_EQ(heard, (QStringList{"x", "rotation"}));
    EXPECT_EQ(cell->x(), std::optional<float>(130.0f));
    EXPECT_EQ(cell->rotation(), std::optional<float>(0.0f)) << "the missing rotation is written";

    heard.clear();
    model.inStep([&] { cell->setFrameAndRotationAndZ(QRectF(130, 90.25, 210, 150), 0, cell->zValue() + 1); });
    // The list follows the order of the writes, not the order in which the observers were added: z
    // comes before width.
    EXPECT_EQ(heard, (QStringList{"y", "z", "width"}));
    model.undoManager().undo();
    EXPECT_EQ(cell->frame(), QRectF(130, 100, 200, 150));
}

TEST_F(CellTest, BoundingBox)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    // The frame turns about its top left corner, not its centre. At 90 degrees the 200 wide, 150
    // high frame extends 150 to the left of x = 100 and 200 down from y = 100, giving -50, 100,
    // 150, 200. An angle a hair above 180 must give the same box as 180 itself.
    const struct
    {
        double rotation;
        QRectF box;
    } cases[] = {{0, {100, 100, 200, 150}}, {180, {100, 100, 200, 150}}, {180.00005, {100, 100, 200, 150}},
                 {90, {-50, 100, 150, 200}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        cell->setFrameAndRotationAndZ(QRectF(100, 100, 200, 150), c.rotation, 0);
        const QRectF box = cell->boundingBox();
        EXPECT_NEAR(box.x(), c.box.x(), 1e-3);
        EXPECT_NEAR(box.y(), c.box.y(), 1e-3);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-3);
        EXPECT_NEAR(box.height(), c.box.height(), 1e-3);
    }
}

TEST_F(CellTest, FrameIncludingBordersAndItsInverse)
{
    model.setLayoutKind(QStringLiteral("grid"));
    MVXCellBorderSettings border;
    border.setBorderType(1);
    border.setBorderWidths({5, 10, 5, 10});
    // In a grid the section's border applies to its cells, so it is set there.
    model.section()->setBorderSettings(border);
    const struct
    {
        double rotation;
        QRectF bordered;
    } cases[] = {{0, {90, 95, 220, 160}}, {90, {105, 90, 220, 160}}, {30, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        MVXCell *cell = model.addCell(model.page(0), QRectF(100, 100, 200, 150), nullptr, c.rotation);
        EXPECT_EQ(cell->neededBorders(), (MVXEdgeInsets{5, 10, 5, 10}));
        const QRectF bordered = cell->frameIncludingBorders();
        if (!c.bordered.isNull()) {
            EXPECT_NEAR(bordered.x(), c.bordered.x(), 1e-9);
            EXPECT_NEAR(bordered.y(), c.bordered.y(), 1e-9);
        }
        // The size does not depend on the rotation: 200 + 10 + 10 by 150 + 5 + 5.
        EXPECT_EQ(bordered.size(), QSizeF(220, 160));
        // The inverse: from the bordered area back to the cell's own frame, which must be the one
        // the cell was added with.
        const QRectF back = cell->frameForFixedAreaRotatedByDegrees(bordered, c.rotation);
        EXPECT_NEAR(back.x(), 100, 1e-9);
        EXPECT_NEAR(back.y(), 100, 1e-9);
        EXPECT_EQ(back.size(), QSizeF(200, 150));
    }
}

TEST_F(CellTest, BorderOfACellOutsideFreeLayoutsIsTheSections)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    const qsizetype before = borderEntities();
    // No border anywhere: the defaults, stored nowhere.
    const MVXBorderSettings *defaults = cell->usedBorder();
    ASSERT_NE(defaults, nullptr);
    // Having no context is what keeps the defaults out of the document.
    EXPECT_EQ(defaults->managedObjectContext(), nullptr);
    EXPECT_EQ(defaults->borderSettings(), MVXCellBorderSettings());
    EXPECT_EQ(cell->neededBorders(), MVXEdgeInsets());
    EXPECT_EQ(borderEntities(), before);
    // Asking twice gives the same object, so a caller may hold the pointer between reads.
    EXPECT_EQ(cell->usedBorder(), defaults);

    MVXCellBorderSettings sectionBorder;
    sectionBorder.setBorderType(1);
    sectionBorder.setBorderWidths({1, 2, 3, 4});
    model.section()->setBorderSettings(sectionBorder);
    // Once the section has a border, the cell answers that very entity instead of its defaults.
    EXPECT_EQ(cell->usedBorder(), model.section()->border());
    EXPECT_EQ(cell->borderSettings(), model.section()->borderSettings());
}

// A gallery wrap has defaults of its own: a cell whose section turns into
// one answers them, through the entity it handed out before.
TEST_F(CellTest, TheDefaultBorderFollowsTheLayoutsKind)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    const MVXBorderSettings *defaults = cell->usedBorder();
    ASSERT_EQ(defaults->borderSettings(), MVXCellBorderSettings());

    model.setLayoutKind(QStringLiteral("bestfitGW"));
    MVXCellBorderSettings wrap;
    wrap.initDefaultGalleryWrap();
    // The object stays the same while its values change to those of the wrap, so a pointer taken
    // under the grid now shows the new defaults.
    EXPECT_EQ(cell->usedBorder(), defaults);
    // The expected value also goes through a detached entity, because that narrows its numbers to
    // float; the plain value would not compare equal.
    EXPECT_EQ(defaults->borderSettings(), MVXBorderSettings::makeDetached(wrap)->borderSettings());
    EXPECT_EQ(cell->neededBorders(), defaults->bordersWithOverlap());
}

// Showing or measuring a cell of a free layout reads its border: that must
// leave a saved document unchanged (no question on closing). The cell gets
// its own border only when one is written.
TEST_F(CellTest, ReadingTheBorderOfACellInAFreeLayoutStoresNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *kind : {"free", "freeGW"}) {
        SCOPED_TRACE(kind);
        MVXCell *cell = cellIn(QString::fromLatin1(kind), QRectF(100, 100, 200, 150), 30);
        MVXCellBorderSettings defaults;
        if (model.section()->layout()->isGalleryWrapLayout())
            defaults.initDefaultGalleryWrap();
        // Saving first gives a clean starting point: from here on, hasChanges() can only be true
        // if one of the reads below stores something.
        const auto saved = model.context().saveAs(folder.filePath(QStringLiteral("%1.folvio").arg(kind)));
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().toString());
        const qsizetype entities = borderEntities();

        const MVXBorderSettings *used = cell->usedBorder();
        // As an entity keeps them: single precision, the widths following the type.
        EXPECT_EQ(used->borderSettings(), MVXBorderSettings::makeDetached(defaults)->borderSettings());
        EXPECT_EQ(cell->borderSettings(), used->borderSettings());
        EXPECT_EQ(cell->neededBorders(), used->bordersWithOverlap());
        // The results are dropped. These two calls are here because measuring needs the border and
        // must not create one.
        cell->frameIncludingBorders();
        cell->frameForFixedAreaRotatedByDegrees(QRectF(0, 0, 300, 300), 30);
        EXPECT_EQ(cell->usedBorder(), used);

        EXPECT_EQ(cell->border(), nullptr);
        EXPECT_EQ(used->managedObjectContext(), nullptr);
        EXPECT_EQ(borderEntities(), entities);
        EXPECT_FALSE(model.context().hasChanges());
        EXPECT_FALSE(model.undoManager().canUndo());

        // The first write makes the cell's own border; undo takes it away.
        MVXCellBorderSettings framed;
        framed.setBorderType(1);
        framed.setBorderWidths({3, 3, 3, 3});
        model.inStep([&] { cell->setBorderSettings(framed); });
        ASSERT_NE(cell->border(), nullptr);
        EXPECT_EQ(cell->usedBorder(), cell->border());
        EXPECT_EQ(cell->borderSettings(), framed);
        model.undoManager().undo();
        EXPECT_EQ(cell->border(), nullptr);
        // The cell falls back to its defaults, and the detached entity taken before the write can
        // still be read.
        EXPECT_EQ(cell->borderSettings(), used->borderSettings());
        EXPECT_EQ(borderEntities(), entities);
    }
}

// Outside free layouts a cell can own a border that does not apply yet. The test follows that
// stored border through write, undo and redo, apart from the one in use.
TEST_F(CellTest, BorderSettingsGoIntoTheCellsOwnBorderAndUndo)
{
    MVXCell *cell = cellIn(QStringLiteral("grid"));
    NotificationRecorder changed(MVXModelCellChangedNotification, cell);
    MVXCellBorderSettings settings;
    settings.setBorderType(1);
    settings.setBorderWidths({2, 2, 2, 2});

    model.inStep([&] { cell->setBorderSettings(settings); });
    ASSERT_NE(cell->border(), nullptr);
    EXPECT_EQ(cell->border()->borderSettings(), settings);
    // The section's (here the defaults) still applies outside free layouts.
    EXPECT_EQ(cell->borderSettings(), MVXCellBorderSettings());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("border settings change"));

    model.undoManager().undo();
    EXPECT_EQ(cell->border(), nullptr);
    model.undoManager().redo();
    ASSERT_NE(cell->border(), nullptr);
    EXPECT_EQ(cell->border()->borderSettings(), settings);
    // One each for the write, the undo and the redo.
    EXPECT_EQ(changed.count(), 3);

    // A second write undoes to the cell's own first values, not to the section's.
    MVXCellBorderSettings wider = settings;
    wider.setBorderWidths({8, 8, 8, 8});
    model.inStep([&] { cell->setBorderSettings(wider); });
    model.undoManager().undo();
    EXPECT_EQ(cell->border()->borderSettings(), settings);
    model.undoManager().redo();
    EXPECT_EQ(cell->border()->borderSettings(), wider);

    const qsizetype announced = changed.count();
    model.inStep([&] { cell->setUseGlobalBorderValue(true); });
    EXPECT_TRUE(cell->useGlobalBorderValue());
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("border settings change"));
    // Switching the flag shares the undo name of a border change but does not announce the cell.
    EXPECT_EQ(changed.count(), announced);
    model.undoManager().undo();
    EXPECT_FALSE(cell->useGlobalBorderValue());
}

TEST_F(CellTest, DeletionIsAnnouncedButNotTheEndOfTheContext)
{
    // Held by pointer so that the whole document can be destroyed in the middle of the test, while
    // the recorder is still listening.
    auto other = std::make_unique<ModelBuilder>();
    MVXCell *cell = other->addCell(other->page(0), QRectF(0, 0, 10, 10));
    // No sender is given here, unlike in the tests above; the sender is checked afterwards through
    // last().
    NotificationRecorder deleted(MVXCellDeleted);

    other->inStep([&] { other->context().deleteObject(cell); });
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.last().object, cell);
    other->undoManager().undo();
    // Undo brings back the same object, so the old pointer is valid again, and the return is not
    // announced as another deletion.
    EXPECT_FALSE(cell->isDeleted());
    EXPECT_EQ(deleted.count(), 1);

    // Tearing down the document ends its cells too, but that must not look like a user deleting
    // them.
    other.reset();
    EXPECT_EQ(deleted.count(), 1);
}

class CellDragDataTest : public CellTest
{
protected:
    // Initialised after the base class, so the model that cellIn() needs already exists.
    MVXCell *cell = cellIn(QStringLiteral("grid"));
};

TEST_F(CellDragDataTest, ACellTravelsAsItsObjectURI)
{
    const QByteArray data = cell->dragData();
    EXPECT_TRUE(data.startsWith("x-folvio-object://"));
    EXPECT_EQ(MVXCell::cellFromDropData(data, &model.context()), cell);
    // Without a context there is nowhere to look, and the answer is null even for well-formed
    // data.
    EXPECT_EQ(MVXCell::cellFromDropData(data, nullptr), nullptr);
}

TEST_F(CellDragDataTest, CellsOfOtherDocumentsAreNotFound)
{
    ModelBuilder other;
    MVXCell *foreign = other.addCell(other.page(0), QRectF(0, 0, 10, 10));
    // Both directions are tried, so neither document may take the other's cell for one of its own.
    EXPECT_EQ(MVXCell::cellFromDropData(foreign->dragData(), &model.context()), nullptr);
    EXPECT_EQ(MVXCell::cellFromDropData(cell->dragData(), &other.context()), nullptr);
}

TEST_F(CellDragDataTest, MalformedDataNamesNoCell)
{
    const QByteArray good = cell->dragData();
    // Everything up to and including the last slash, so that the cases below can replace just the
    // final number.
    const QByteArray prefix = good.left(good.lastIndexOf('/') + 1);
    // A well-formed URI of a real object in the same document, but of a page and not a cell.
    const QByteArray pageURI = model.page(0)->uriRepresentation().toString().toUtf8();
    // The data must match exactly, so each case is one step away from a good URI: extra bytes at
    // either end, other spellings of the number (01, or %31 for a percent-encoded 1), numbers with
    // no cell behind them, one too large for 64 bits, another scheme or host part, bytes that are
    // not valid UTF-8, and very long input.
    const QByteArray cases[] = {
        QByteArray(),
        good + ' ',
        ' ' + good,
        good + '\n',
        good + '\0',
        good + "?x=1",
        good + "#frag",
        good + "/1",
        good.toUpper(),
        prefix + '0',
        prefix + "01",
        prefix + "-1",
        prefix + "99999",
        prefix + "99999999999999999999",
        prefix + "%31",
        QByteArray(good).replace("x-folvio-object", "file"),
        QByteArray(good).replace("//", "//user@"),
        QByteArray("\xff\xfe") + good,
        QByteArray(good).replace('/', "\xc0\xaf"),
        pageURI,
        QByteArray(100000, 'a'),
        good + QByteArray(100000, '1'),
    };
    for (const QByteArray &data : cases) {
        // Cut to 120 bytes, or a failure in one of the long cases would print 100000 characters.
        SCOPED_TRACE(data.left(120).toStdString());
        EXPECT_EQ(MVXCell::cellFromDropData(data, &model.context()), nullptr);
    }
}

TEST_F(CellDragDataTest, ADeletedCellIsNotFound)
{
    // Taken while the cell still exists; the bytes outlive it, and looking them up afterwards must
    // give null rather than the deleted object.
    const QByteArray data = cell->dragData();
    model.context().deleteObject(cell);
    EXPECT_EQ(MVXCell::cellFromDropData(data, &model.context()), nullptr);
}

} // namespace
