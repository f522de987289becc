/*
 * Checks how a page derives its geometry, index and cell order from the document around it, and
 * how it announces and undoes changes to its cells, cut marks and guides. Each test gets a fresh
 * model and starts from its first page, on a grid layout of 595 by 842. Changes wrapped in inStep
 * become one undo step each, so the undo manager is then walked back step by step. Recorders count
 * the announcements, whose user info carries the added and removed cells. The notification wrapper
 * is shared by the whole process, so a test that turns delaying on must turn it off again.
 */
#include "LogCapture.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A stored height of exactly this value reads as endless paper, just as infinity does; the next
// smaller float is still an ordinary height.
constexpr float largestFloat = std::numeric_limits<float>::max();

class PageTest : public ::testing::Test
{
protected:
    // The size is set through the builder, while storePageHeight writes the primitive value
    // afterwards. Tests can therefore combine a height with margins without a layout pass moving
    // anything.
    PageTest()
    {
        model.setLayoutKind(QStringLiteral("grid"));
        model.setPageSize(QSizeF(595, 842));
        page = model.page(0);
    }

    // Changes the page height as stored, without the document laying itself out.
    void storePageHeight(float height) { model.document()->printInfo()->setPrimitivePageHeightValue(height); }

    // A missing key yields an empty list here, the same as a key holding an empty list. Tests that
    // care about the difference ask userInfo.contains as well.
    QList<MVXCell *> cellsIn(const platform::Notification &notification, const QString &key)
    {
        return notification.userInfo.value(key).value<QList<MVXCell *>>();
    }

    ModelBuilder model;
    MVXPage *page = nullptr;
};

TEST_F(PageTest, ConstrainingRectangle)
{
    // The insets are listed top, left, bottom, right. For "unequal" the origin is (20, 10), the
    // width 595 - 20 - 40 = 535 and the height 842 - 10 - 30 = 802. A negative inset does not move
    // the origin below zero but still enlarges the extent: -3 on all sides gives 595 + 6 = 601 by
    // 848 at (0, 0).
    const struct
    {
        const char *name;
        MVXEdgeInsets margins;
        float height;
        QRectF rect;
    } cases[] = {
        {"margins", {10, 10, 10, 10}, 842, {10, 10, 575, 822}},
        {"none", {}, 842, {0, 0, 595, 842}},
        {"borderless", {-3, -3, -3, -3}, 842, {0, 0, 601, 848}},
        {"unequal", {10, 20, 30, 40}, 842, {20, 10, 535, 802}},
        // Mixed signs: each side counts once, as for the width.
        {"topInsideBottomOverhanging", {10, -3, -3, 10}, 842, {0, 10, 588, 835}},
        {"roll", {10, 10, 10, 10}, float(inf), {10, 10, 575, inf}},
        {"rollBorderless", {-3, -3, -3, -3}, float(inf), {0, 0, 601, inf}},
        {"largestFloatIsRoll", {10, 10, 10, 10}, largestFloat, {10, 10, 575, inf}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.setPrintingMargins(c.margins);
        storePageHeight(c.height);
        EXPECT_EQ(page->printingMargins(), c.margins);
        // The four values are compared one by one with exact equality, which also works for an
        // infinite height and names the side that differs.
        const QRectF rect = page->getConstrainingRect();
        EXPECT_EQ(rect.x(), c.rect.x());
        EXPECT_EQ(rect.y(), c.rect.y());
        EXPECT_EQ(rect.width(), c.rect.width());
        EXPECT_EQ(rect.height(), c.rect.height());
    }
}

TEST_F(PageTest, SizesComeFromTheDocument)
{
    EXPECT_EQ(page->pageSize(), QSizeF(595, 842));
    EXPECT_EQ(page->fullSize(), QSizeF(595, 842));
    // pageSize hands back the stored number, while fullSize turns the largest float into infinity.
    // Code that does arithmetic with the height has to know which of the two it holds.
    storePageHeight(largestFloat);
    EXPECT_EQ(page->pageSize().height(), double(largestFloat));
    EXPECT_EQ(page->fullSize().height(), inf);
    storePageHeight(std::nextafter(largestFloat, 0.0f));
    EXPECT_LT(page->fullSize().height(), inf);

    // Without a document: no size, no margins, no index.
    MVXPage *loose = MVXPage::insertInManagedObjectContext(&model.context());
    EXPECT_EQ(loose->pageSize(), QSizeF());
    EXPECT_EQ(loose->printingMargins(), MVXEdgeInsets());
    EXPECT_EQ(loose->pageIndex(), -1);
}

// The index runs through the whole document: the first page of the second section has index 2
// because two pages precede it in the first section.
TEST_F(PageTest, IndexCountsThePagesOfEarlierSections)
{
    MVXPage *second = model.page(1);
    MVXSection *next = MVXSection::insertInManagedObjectContext(&model.context());
    MVXPage *later = MVXPage::insertInManagedObjectContext(&model.context());
    next->addPageAtIndex(later, 0);
    model.document()->sectionsSet().add(next);
    // Reading all three indexes here fills the remembered values, so the checks after the
    // insertion and the removal would show numbers that were not renewed.
    EXPECT_EQ(page->pageIndex(), 0);
    EXPECT_EQ(second->pageIndex(), 1);
    EXPECT_EQ(later->pageIndex(), 2);

    // Indexes are remembered between changes; every change of the pages or
    // sections renumbers them.
    MVXPage *first = MVXPage::insertInManagedObjectContext(&model.context());
    page->section()->addPageAtIndex(first, 0);
    EXPECT_EQ(QList<qsizetype>({first->pageIndex(), page->pageIndex(), second->pageIndex(), later->pageIndex()}),
              QList<qsizetype>({0, 1, 2, 3}));
    model.document()->sectionsSet().remove(next);
    // A page whose section has left the document has no index, although it still belongs to that
    // section. The second page keeps 2, since the removed section came after it.
    EXPECT_EQ(later->pageIndex(), -1);
    EXPECT_EQ(second->pageIndex(), 2);
}

TEST_F(PageTest, NeededHeight)
{
    // Without cells: the layout's minimum, margins left out.
    model.setPrintingMargins({4, 0, 7, 0});
    EXPECT_EQ(page->neededHeight(), model.section()->layout()->minPageHeight());

    model.addCell(page, QRectF(10, 20, 100, 50));
    // Turned a quarter about its origin, this cell reaches 100 further down.
    model.addCell(page, QRectF(300, 100, 100, 50), nullptr, 90);
    // On endless paper the height follows from the content. The lower cell ends at 100 + 100 = 200
    // and the other at 20 + 50 = 70, so 200 counts. Only the bottom margin is added: 200 + 7 =
    // 207, 200 + 10 = 210 and 200 - 3 = 197.
    storePageHeight(float(inf));
    const struct
    {
        MVXEdgeInsets margins;
        double height;
    } cases[] = {{{4, 0, 7, 0}, 207}, {{10, 10, 10, 10}, 210}, {{-3, -3, -3, -3}, 197}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        model.setPrintingMargins(c.margins);
        EXPECT_NEAR(page->neededHeight(), c.height, 1e-9);
    }
}

// Cells are added in the order c, b, a, so the expected order cannot come from insertion. The z
// value outranks position: c has the largest y but the lowest z and comes first. Between a and b,
// equal in z and y, the smaller x decides.
TEST_F(PageTest, SortedCellsGoByZThenYThenX)
{
    MVXCell *c = model.addCell(page, QRectF(5, 5, 10, 10));
    MVXCell *b = model.addCell(page, QRectF(9, 1, 10, 10));
    MVXCell *a = model.addCell(page, QRectF(1, 1, 10, 10));
    for (MVXCell *cell : {a, b, c})
        cell->setFrameAndRotationAndZ(cell->frame(), 0, cell == c ? 0 : 1);
    EXPECT_EQ(page->sortedCells(), (QList<MVXCell *>{c, a, b}));
}

TEST_F(PageTest, CellChangesAreAnnouncedAtOnceAndARemovedCellIsStillThere)
{
    NotificationRecorder changed(MVXModelPageCellsChangedNotification, page);
    MVXCell *cell = MVXCell::insertInManagedObjectContext(&model.context());
    model.inStep([&] { page->addCell(cell); });
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(cellsIn(changed.last(), MVXNewCellsKey), QList<MVXCell *>{cell});
    EXPECT_FALSE(changed.last().userInfo.contains(MVXDeletedCellsKey));

    // Set from inside the announcement, to record what an observer sees at that moment. The
    // removal is announced before the cell leaves the list, so observers can still look it up on
    // its page; once removeCell returns, it is gone.
    bool seenOnPage = false;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, MVXModelPageCellsChangedNotification, page,
        [&](const platform::Notification &) { seenOnPage = page->cells().contains(cell); });
    model.inStep([&] { page->removeCell(cell); });
    EXPECT_TRUE(seenOnPage);
    EXPECT_FALSE(page->cells().contains(cell));
    EXPECT_EQ(cellsIn(changed.last(), MVXDeletedCellsKey), QList<MVXCell *>{cell});

    // Each undoes through the other, announcing again.
    model.undoManager().undo();
    EXPECT_TRUE(page->cells().contains(cell));
    EXPECT_EQ(cellsIn(changed.last(), MVXNewCellsKey), QList<MVXCell *>{cell});
    model.undoManager().undo();
    EXPECT_FALSE(page->cells().contains(cell));
    EXPECT_EQ(changed.count(), 4);
    model.undoManager().redo();
    EXPECT_TRUE(page->cells().contains(cell));
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(PageTest, WhileDelayingAPageGathersItsCellChangesIntoOneAnnouncement)
{
    NotificationRecorder changed(MVXModelPageCellsChangedNotification, page);
    MVXCell *first = MVXCell::insertInManagedObjectContext(&model.context());
    MVXCell *second = MVXCell::insertInManagedObjectContext(&model.context());
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();

    // From here until delaying ends, the page collects added and removed cells in two lists.
    // Turning delaying off sends them together, each in the order of the calls.
    wrapper->setDelayNotifications(true);
    page->addCell(first);
    page->addCell(second);
    page->removeCell(first);
    EXPECT_EQ(changed.count(), 0);
    wrapper->setDelayNotifications(false);

    ASSERT_EQ(changed.count(), 1);
    // The lists are not netted against each other: the first cell was added and removed within the
    // batch and appears in both. A reader of the announcement must not take every new cell to be
    // still on the page.
    EXPECT_EQ(cellsIn(changed.last(), MVXNewCellsKey), (QList<MVXCell *>{first, second}));
    EXPECT_EQ(cellsIn(changed.last(), MVXDeletedCellsKey), QList<MVXCell *>{first});

    // The next batch starts empty.
    wrapper->setDelayNotifications(true);
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(changed.count(), 1);
    wrapper->setDelayNotifications(true);
    page->removeCell(second);
    wrapper->setDelayNotifications(false);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(cellsIn(changed.last(), MVXDeletedCellsKey), QList<MVXCell *>{second});
    EXPECT_FALSE(changed.last().userInfo.contains(MVXNewCellsKey));
}

TEST_F(PageTest, ACellAddedFromAnotherPageLeavesItAndUndoPutsItBack)
{
    MVXPage *other = model.page(1);
    MVXCell *cell = model.addCell(other, QRectF(0, 0, 10, 10));
    // Watches the page the cell comes from. Adding the cell elsewhere must tell that page too, or
    // its observers would keep showing a cell that has moved away.
    NotificationRecorder leaving(MVXModelPageCellsChangedNotification, other);
    model.inStep([&] { page->addCell(cell); });
    EXPECT_EQ(cell->page(), page);
    ASSERT_EQ(leaving.count(), 1);
    EXPECT_EQ(cellsIn(leaving.last(), MVXDeletedCellsKey), QList<MVXCell *>{cell});

    model.undoManager().undo();
    EXPECT_EQ(cell->page(), other);
    EXPECT_FALSE(page->cells().contains(cell));
}

TEST_F(PageTest, AddingACellOfThisPageOrRemovingOneOfAnotherChangesNothing)
{
    MVXCell *cell = model.addCell(model.page(1), QRectF(0, 0, 10, 10));
    // Without a sender the recorder hears every page, so neither the page asked nor the cell's own
    // page may announce anything. Both calls must also leave no undo step behind.
    NotificationRecorder changed(MVXModelPageCellsChangedNotification);
    LogCapture log;
    page->removeCell(cell);
    EXPECT_EQ(log.count(QStringLiteral("not on this page")), 1);
    model.page(1)->addCell(cell);
    EXPECT_EQ(cell->page(), model.page(1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(PageTest, CutMarkKinds)
{
    // The sign of the stored position carries the kind: manual marks are stored negative, so 12.7
    // becomes -12.7. Zero has no usable sign, since -0.0 compares equal to 0.0, and a manual mark
    // at 0 therefore reads as not manual. Snapping drops the fraction of the magnitude, so 99.9
    // gives 99 and not 100.
    const struct
    {
        float position;
        bool manual;
        float stored;
        bool readsManual;
        qint64 snapped;
    } cases[] = {
        {12.7f, true, -12.7f, true, 12},
        {99.9f, false, 99.9f, false, 99},
        {0, true, -0.0f, false, 0},
        {0.5f, true, -0.5f, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        page->addCutMarkAtManual(c.position, c.manual);
        // The marks of earlier cases stay on the page; a new one is appended, so the last is the
        // one just added.
        const MVXCutMark *mark = page->cutmarks().last();
        EXPECT_EQ(mark->positionValue(), c.stored);
        EXPECT_EQ(mark->manualCutline(), c.readsManual);
        EXPECT_EQ(mark->snappedPosition(), c.snapped);
    }
}

TEST_F(PageTest, CutMarksAreAddedMovedAndDeletedAsUndoableSteps)
{
    model.inStep([&] { page->addCutMarkAtManual(100, true); });
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Add Cut Mark"));
    ASSERT_EQ(page->cutmarks().size(), 1);
    MVXCutMark *mark = page->cutmarks().first();

    // Moved with its kind.
    model.inStep([&] { mark->setPositionValueManual(150, mark->manualCutline()); });
    EXPECT_EQ(mark->positionValue(), -150.0f);
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Move Cut Mark"));

    model.inStep([&] { page->deleteCutmark(mark); });
    EXPECT_TRUE(page->cutmarks().isEmpty());
    EXPECT_TRUE(mark->isDeleted());
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("Delete Cut Mark"));

    // The steps come back in reverse: the deletion first, with the same mark object returning,
    // then the move from -150 to -100, then the addition.
    model.undoManager().undo();
    EXPECT_EQ(page->cutmarks(), QList<MVXCutMark *>{mark});
    model.undoManager().undo();
    EXPECT_EQ(mark->positionValue(), -100.0f);
    model.undoManager().undo();
    EXPECT_TRUE(page->cutmarks().isEmpty());
}

TEST_F(PageTest, GuideLines)
{
    MVXGuideLine *horizontal = page->createNewGuideLineAtIsHorizontal(12.345678901, true);
    MVXGuideLine *vertical = page->createNewGuideLineAtIsHorizontal(50, false);
    EXPECT_EQ(page->guides(), (QList<MVXGuideLine *>{horizontal, vertical}));
    // The position is given as a double but kept as a float, so it is compared with the literal
    // rounded to float. Comparing with the double would fail.
    EXPECT_EQ(horizontal->positionValue(), 12.345678901f);
    EXPECT_TRUE(horizontal->isHorizontalValue());
    EXPECT_FALSE(vertical->isHorizontalValue());
    EXPECT_EQ(horizontal->page(), page);
}

} // namespace
