/*
 * Tests the layout browser as a user meets it: which templates it lists, which it marks as
 * current, which it refuses, and what a click does to the section's layout and the undo stack.
 * Most tests prepare the page or the template lists, call open(), and then compare the list, the
 * icon list and the grid, which show the same filtered templates. Marking a template must stay
 * apart from applying it, so several tests check that the undo stack is still empty. Queued
 * notifications are flushed before changes are counted.
 */
#include "LayoutBrowserFixture.h"

#include "NotificationRecorder.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "widgets/collection/MVXCollectionItemPainter.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/layouts/MVXLayoutFilter.h"
#include "panels/layouts/MVXLayoutListModel.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

// The list is compared as a whole, so the order counts as well as the names.
const QStringList standardNames = {"Single image", "2 up", "4 up", "3 × 3", "Contact sheet",
                                   "4 × 6 in photos", "10 × 15 cm photos", "Photo package", "Free", "Best fit",
                                   "Best cut", "Free gallery wrap", "Best fit gallery wrap",
                                   "Best cut gallery wrap"};

using LayoutBrowser = LayoutBrowserTest;

TEST_F(LayoutBrowser, ListsTheDocumentsTemplatesInEveryPresentation)
{
    open();
    EXPECT_EQ(listedNames(), standardNames);
    // The tester stays attached until the test ends and so also watches the model while the
    // presentations change; in this mode it logs problems as warnings.
    QAbstractItemModelTester listTester(browser().listModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(browser().listModel()->rowCount(), standardNames.size());
    EXPECT_EQ(browser().iconModel()->rowCount(), standardNames.size());
    EXPECT_EQ(browser().collectionView()->count(), standardNames.size());
    EXPECT_EQ(browser().collectionView()->content().index(1).data(Qt::DisplayRole).toString(), "2 up");
    EXPECT_EQ(browser().listModel()->index(7).data(Qt::DisplayRole).toString(), "Photo package");
    // Every tile has a picture of the tile's size at most, in the page's proportions.
    const QImage picture = browser().collectionView()->itemAt(0)->thumbnail();
    // The height is the limit for an A4 page: 88 × 595.28 / 841.89 is about 62, which is within
    // the 70 allowed across.
    EXPECT_EQ(picture.height(), 88);
    EXPECT_LE(picture.width(), 70);

    for (auto presentation : {MVXLayoutBrowserViewController::ListPresentation,
                              MVXLayoutBrowserViewController::IconListPresentation,
                              MVXLayoutBrowserViewController::GridPresentation}) {
        // Clicks the real button, so the link from the button group to the presentation is tested
        // too.
        browser().listStyleButton()->button(presentation)->click();
        EXPECT_EQ(browser().presentation(), presentation);
    }
}

TEST_F(LayoutBrowser, UnusableTemplatesAreCrossedGrayAndNeverApplied)
{
    // A small page: the 4 × 6 in photos (288 × 432 points) do not fit.
    model.setPageSize(QSizeF(300, 400));
    // Switched off before open(), so the browser meets the template in this state from the start.
    MVXLayoutManager::sharedLayoutManager()->deactivateLayout(
        MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier("grid_2up"));
    open();
    browser().setTemplateGroup(99); // every template, switched off or not
    browser().setPresentation(MVXLayoutBrowserViewController::ListPresentation);
    const QString current = sectionLayoutName();
    struct Row
    {
        const char *name;
        bool fits;
        bool switchedOn;
    };
    // One template fails by its size, one by being switched off, and the third passes both tests
    // as the counterexample.
    const Row rows[] = {{"4 × 6 in photos", false, true}, {"2 up", true, false}, {"4 up", true, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype position = rowOf(row.name);
        ASSERT_GE(position, 0);
        const bool usable = row.fits && row.switchedOn;
        EXPECT_EQ(browser().canPageHoldLayoutAtRow(position), row.fits);
        EXPECT_EQ(browser().isLayoutUsableAtRow(position), usable);
        const QModelIndex index = browser().listModel()->index(int(position));
        // Only a bad fit is explained; a switched-off template that fits has no tool tip.
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), row.fits ? QString() : "Layout does not fit page");
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(usable ? Qt::black : Qt::gray));
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsSelectable), usable);
        // The two flags differ on purpose of the rule: a row is enabled if the template fits, but
        // selectable only if it is switched on as well. So "2 up" is enabled yet cannot be
        // selected, while its grid tile below is disabled.
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsEnabled), row.fits);
        const MVXCollectionModelBase *tile = browser().collectionView()->itemAt(position);
        EXPECT_EQ(tile->isEnabled(), usable);
        // The cross: gray at the picture's centre where both diagonals meet.
        const QImage picture = tile->thumbnail();
        // Gray has equal channels, so red alone measures the brightness; white would be 255.
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        if (!usable) {
            EXPECT_LT(centre.red(), 230);
        }
    }

    // Neither a click on an unusable tile nor one on its row applies it.
    for (const char *name : {"4 × 6 in photos", "2 up"}) {
        SCOPED_TRACE(name);
        browser().setPresentation(MVXLayoutBrowserViewController::GridPresentation);
        // The presentation is set first, because the click has to land in the view that is
        // showing.
        QTest::mouseClick(browser().collectionView()->viewport(), Qt::LeftButton, {}, tilePictureCentre(rowOf(name)));
        browser().setPresentation(MVXLayoutBrowserViewController::ListPresentation);
        QTest::mouseClick(browser().listTableView()->viewport(), Qt::LeftButton, {},
                          rowCentre(browser().listTableView(), rowOf(name)));
        EXPECT_EQ(sectionLayoutName(), current);
        // An empty undo stack also rules out that the template was applied and then taken back.
        EXPECT_FALSE(model.undoManager().canUndo());
    }
}

TEST_F(LayoutBrowser, TheGroupPopUpAndTheSearchNarrowTheList)
{
    MVXLayoutManager::sharedLayoutManager()->deactivateLayout(
        MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier("grid_4up"));
    open();
    // The group shown at first leaves out switched-off templates.
    EXPECT_FALSE(listedNames().contains("4 up"));
    browser().setTemplateGroup(MVXLayoutFilter::SwitchedOff);
    EXPECT_EQ(listedNames(), QStringList{"4 up"});
    browser().setTemplateGroup(MVXLayoutFilter::GalleryWrap);
    EXPECT_EQ(listedNames(), (QStringList{"Free gallery wrap", "Best fit gallery wrap", "Best cut gallery wrap"}));
    // Search and group work together and case does not count: "Best fit" matches the text too but
    // is not in the gallery wrap group.
    QTest::keyClicks(browser().searchField(), "FIT");
    EXPECT_EQ(listedNames(), QStringList{"Best fit gallery wrap"});
    // A lone parenthesis is not a valid regular expression. It has to be taken as plain text,
    // which no name contains, so the list becomes empty instead of staying unfiltered.
    browser().setSearchText("(");
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(browser().collectionView()->count(), 0);
}

TEST_F(LayoutBrowser, MarksTheFirstListedTemplateOfTheCurrentFingerprint)
{
    // Two user templates of the very same values share a fingerprint.
    platform::UserDefaults::standard().setValue(MVXUserLayoutsKey,
                                                QVariantList{userTemplate("twin"), userTemplate("twin")});
    // The section gets the same values as both stored templates, so its fingerprint matches two
    // rows.
    model.setLayout(userTemplate("twin"));
    open();
    const qsizetype first = rowOf("twin");
    ASSERT_GE(first, 0);
    // The twins stand next to each other, so marking the second one or both would show in the
    // checks below.
    EXPECT_EQ(listedNames().lastIndexOf("twin"), first + 1);
    EXPECT_EQ(selectedRows(browser().listTableView()), QList<int>{int(first)});
    EXPECT_EQ(selectedRows(browser().iconTableView()), QList<int>{int(first)});
    EXPECT_EQ(browser().collectionView()->activeItem(), first);

    // Filtered out: nothing is marked.
    browser().setTemplateGroup(MVXLayoutFilter::Grid);
    EXPECT_TRUE(selectedRows(browser().listTableView()).isEmpty());
    EXPECT_TRUE(selectedRows(browser().iconTableView()).isEmpty());
    // −1 stands for no active tile.
    EXPECT_EQ(browser().collectionView()->activeItem(), -1);
    // The mark comes back with the template.
    browser().setTemplateGroup(MVXLayoutFilter::AllSwitchedOn);
    EXPECT_EQ(browser().collectionView()->activeItem(), first);
    // Marking the template again after the filter change must not count as applying it.
    EXPECT_FALSE(model.undoManager().canUndo());
}

TEST_F(LayoutBrowser, ReloadsLeaveTheSectionsLayoutAndTheUndoStackAlone)
{
    model.setLayoutKind("free"); // hand-placed cells would be lost by any re-apply
    // Kept as a pointer: comparing it at the end shows that the layout is the very same object,
    // not an equal one put in its place.
    MVXLayout *layout = sectionLayout();
    open();
    // Recording starts after open(), so only changes made by the reloads below would be counted.
    NotificationRecorder layoutChanges(MVXModelCurrentLayoutChangedNotification, model.document());
    const qsizetype freeRow = rowOf("Free");

    model.setPageSize(QSizeF(300, 400));
    EXPECT_FALSE(browser().isLayoutUsableAtRow(rowOf("4 × 6 in photos")));
    model.setPrintingMargins({10, 10, 10, 10});
    // A page without a limit to its height is one of the sizes a reload has to cope with.
    model.setPageSize(QSizeF(600, inf));
    model.setPageSize(QSizeF(595.28, 841.89));
    addUserTemplate("mine");
    platform::NotificationCenter::defaultCenter().post(kMVXModelLayoutsChangedNotification, model.document());
    // Delivers what is still queued, so that a late reload cannot slip past the checks.
    platform::NotificationQueue::defaultQueue().flush();

    EXPECT_EQ(sectionLayout(), layout);
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_EQ(layoutChanges.count(), 0);
    EXPECT_TRUE(listedNames().contains("mine"));
    // The mark followed every reload.
    EXPECT_EQ(selectedRows(browser().listTableView()), QList<int>{int(freeRow)});
    EXPECT_EQ(browser().collectionView()->activeItem(), freeRow);
}

TEST_F(LayoutBrowser, MarginsThatLeaveNoRoomCrossTheTemplatesThatNoLongerFit)
{
    open();
    // The row is looked up once: templates that stop fitting stay listed, so it remains valid
    // after the margins change.
    const qsizetype sixByFour = rowOf("4 × 6 in photos");
    EXPECT_TRUE(browser().isLayoutUsableAtRow(sixByFour));
    // 595 − 2 × 160 = 275 points across: the 288-point photos no longer fit.
    model.setPrintingMargins({10, 160, 10, 160});
    EXPECT_FALSE(browser().isLayoutUsableAtRow(sixByFour));
    EXPECT_FALSE(browser().collectionView()->itemAt(sixByFour)->isEnabled());
}

// Runs the same check in each presentation: click, compare, undo, compare again. Every round
// starts from the layout the one before has restored.
TEST_F(LayoutBrowser, ATileClickAndARowClickEachApplyOnceAsOneUndoStep)
{
    open();
    NotificationRecorder layoutChanges(MVXModelCurrentLayoutChangedNotification, model.document());
    struct Row
    {
        MVXLayoutBrowserViewController::Presentation presentation;
        const char *name;
    };
    const Row rows[] = {{MVXLayoutBrowserViewController::GridPresentation, "2 up"},
                        {MVXLayoutBrowserViewController::ListPresentation, "4 up"},
                        {MVXLayoutBrowserViewController::IconListPresentation, "3 × 3"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString before = sectionLayoutName();
        // The name alone would not show a layout restored with other values, so the fingerprint is
        // kept as well.
        const QString beforeFingerprint = sectionLayout()->fingerprint();
        browser().setPresentation(row.presentation);
        const qsizetype position = rowOf(row.name);
        if (row.presentation == MVXLayoutBrowserViewController::GridPresentation) {
            QTest::mouseClick(browser().collectionView()->viewport(), Qt::LeftButton, {}, tilePictureCentre(position));
        } else {
            QListView *table = row.presentation == MVXLayoutBrowserViewController::ListPresentation
                                   ? browser().listTableView()
                                   : browser().iconTableView();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, position));
        }
        // Without the flush, a notification still waiting in the queue would be missed by the
        // count.
        platform::NotificationQueue::defaultQueue().flush();
        EXPECT_EQ(sectionLayoutName(), row.name);
        EXPECT_EQ(sectionLayout()->fingerprint(), templateNamed(row.name)->fingerprint());
        // Exactly one: marking the clicked template in the other views must not apply it a second
        // time.
        EXPECT_EQ(layoutChanges.count(), 1);
        // All presentations follow the click, not just the one that was clicked.
        EXPECT_EQ(browser().collectionView()->activeItem(), position);
        EXPECT_EQ(selectedRows(browser().listTableView()), QList<int>{int(position)});

        // One step: undo restores the layout before, and nothing more is left of the click.
        model.undoManager().undo();
        EXPECT_EQ(sectionLayoutName(), before);
        EXPECT_EQ(sectionLayout()->fingerprint(), beforeFingerprint);
        // A second step left here would mean that the click was recorded in more than one piece.
        EXPECT_FALSE(model.undoManager().canUndo());
        // Undo changes the layout too, so the count starts again from zero for the next row.
        layoutChanges.clear();
        // Moves the mark back to the restored layout before the next click.
        browser().selectCurrentLayout();
    }
}

TEST_F(LayoutBrowser, AClosingDocumentIsLetGo)
{
    open();
    platform::NotificationCenter::defaultCenter().post(MVXClosingDocumentNotification, model.document());
    // The browser must drop its pointer on this notification, as the document may not outlive it.
    EXPECT_EQ(browser().document(), nullptr);
    EXPECT_TRUE(browser().arrangedLayouts().isEmpty());
    // Its later changes reach the browser no more.
    model.setPageSize(QSizeF(300, 400));
    EXPECT_TRUE(browser().arrangedLayouts().isEmpty());
}

TEST_F(LayoutBrowser, TheGridShowsTheActiveTileInBlueAndCrossesTheSwitchedOffOne)
{
    MVXLayoutManager::sharedLayoutManager()->deactivateLayout(
        MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier("grid_2up"));
    open();
    browser().setTemplateGroup(99); // the switched-off template too
    MVXModelledCollectionView &grid = *browser().collectionView();
    // One grab serves all the checks below. It is measured in device pixels, while the grid's
    // geometry is in logical ones.
    const QImage shot = grid.viewport()->grab().toImage();
    // The picture is saved only if the environment names a folder; the test's result does not
    // depend on it.
    if (const QByteArray folder = qgetenv("FOLVIO_SCREENSHOTS"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/layout-browser-grid.png");
    const double ratio = shot.devicePixelRatio();
    // Where the picture of the tile at `position` is drawn, in the grab's pixels.
    const auto pictureFrame = [&](qsizetype position) {
        const QImage picture = grid.itemAt(position)->thumbnail();
        const QRect area = grid.tilePrototype().pictureRect.translated(grid.frameForItemAtIndex(position).topLeft());
        // The picture may be smaller than its area, so the painter's own calculation tells where
        // it really lies.
        const QRect frame = MVXCollectionItemPainter::pictureFrame(picture.size(), area);
        // With a ratio of 2, a frame at (10, 20) in the grid is found at (20, 40) in the grab.
        return QRect((QPointF(frame.topLeft()) * ratio).toPoint(), (QSizeF(frame.size()) * ratio).toSize());
    };
    // The margin of 20 keeps grays, whose channels are equal, and faint tints from counting as
    // blue.
    const auto bluish = [](const QColor &colour) { return colour.blue() > colour.red() + 20; };

    // The active tile ("Single image") casts a blue shadow; the others do not.
    const qsizetype active = rowOf("Single image");
    // The colour checks make sense only if this tile is the active one, so the test stops here
    // otherwise.
    ASSERT_EQ(grid.activeItem(), active);
    const QRect activeFrame = pictureFrame(active);
    // Looks two logical pixels below the picture, where the shadow falls and the picture itself no
    // longer covers it.
    EXPECT_TRUE(bluish(shot.pixelColor(activeFrame.center().x(), activeFrame.bottom() + int(2 * ratio))));
    const QRect otherFrame = pictureFrame(rowOf("4 up"));
    EXPECT_FALSE(bluish(shot.pixelColor(otherFrame.center().x(), otherFrame.bottom() + int(2 * ratio))));
    // The switched-off tile shows the cross: dark where the diagonals meet,
    // white between them; a usable tile of a single cell is gray there.
    const QRect crossFrame = pictureFrame(rowOf("2 up"));
    EXPECT_LT(shot.pixelColor(crossFrame.center()).red(), 230);
    // At a sixth of the height the diagonals cross at one and five sixths of the width, so the
    // middle is a third of the width away from both and must stay white.
    EXPECT_EQ(shot.pixelColor(crossFrame.center().x(), crossFrame.top() + crossFrame.height() / 6),
              QColor(Qt::white));
}

} // namespace
