/*
 * Checks the zoom arithmetic by itself, then the zoom and the page navigation of a whole canvas
 * over a three-page document. The zoom tests follow a change from the call to the view's
 * transform, the selected zoom item, the saved preference and the notification. The navigation
 * tests change the current page through the pages, the navigation object, the bar's button and a
 * deletion, and compare the index with the label, the buttons and the announcements. Recorders
 * count from the moment they are created, so where they are declared decides what the expected
 * counts include.
 */
#include "canvas/MVXMainDocumentViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXPageViewController.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include "document/model/MVXDocument.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

TEST(ZoomLevels, StepThroughTheListOrFromTheFitFactor)
{
    struct Case
    {
        const char *name;
        // Level 0 means fitting the window, and only then does fitFactor set the starting point;
        // the cases with a real level pass 0.0 for it.
        int level;
        double fitFactor;
        // An empty result means there is no step that way. From a fit of 0.4 zooming in reaches
        // the smallest level, 50, and zooming out has nowhere to go; from 3.2 it is the reverse,
        // with 300 as the way out.
        std::optional<int> in;
        std::optional<int> out;
    } const cases[] = {
        {"fit at exactly 100 percent", 0, 1.0, 125, 90},
        {"fit below the smallest level", 0, 0.4, 50, std::nullopt},
        {"fit above the largest level", 0, 3.2, std::nullopt, 300},
        {"fit at the smallest level", 0, 0.5, 75, std::nullopt},
        {"fit at the largest level", 0, 3.0, std::nullopt, 250},
        {"the smallest level", 50, 0.0, 75, std::nullopt},
        {"the largest level", 300, 0.0, std::nullopt, 250},
        {"a level not in the list stays", 110, 0.0, std::nullopt, std::nullopt},
        {"a middle level", 100, 0.0, 125, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXCanvasZoom::step(c.level, c.fitFactor, +1), c.in);
        EXPECT_EQ(MVXCanvasZoom::step(c.level, c.fitFactor, -1), c.out);
    }
}

TEST(ZoomLevels, FitLeavesRoomForTheMarginsAndKeepsTheFactorWithoutRoom)
{
    // The margins add 20 to the page's width and 35 to its height, and the smaller ratio wins:
    // 1000 / 820 is about 1.2195, 700 / 1235 about 0.5668, so the height decides.
    EXPECT_NEAR(MVXCanvasZoom::fitFactor(QSizeF(1000, 700), QSizeF(800, 1200), 1.0), 0.5668, 5e-5);
    EXPECT_EQ(MVXCanvasZoom::fitFactor(QSizeF(0, 0), QSizeF(800, 1200), 0.75), 0.75);
    EXPECT_EQ(MVXCanvasZoom::fitFactor(QSizeF(-15, 700), QSizeF(800, 1200), 0.75), 0.75);
    // NaN compares false with any number, so a check for sizes of zero or less does not catch it
    // by itself; it too must return the current factor.
    EXPECT_EQ(MVXCanvasZoom::fitFactor(QSizeF(qQNaN(), 700), QSizeF(800, 1200), 0.75), 0.75);
}

class ZoomAndPageNavigationTest : public ::testing::Test
{
protected:
    ZoomAndPageNavigationTest()
    {
        // Asking for index 2 gives the document its three pages, which the "of 3" labels and the
        // last-page checks rely on.
        model.page(2);
        // Delivers what building the pages may have queued while no canvas exists yet, so that it
        // does not arrive later and disturb the counts.
        platform::NotificationQueue::defaultQueue().flush();
        canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        MVXDocumentScrollView *view = canvas->documentScrollView();
        // The scroller's width is added so that 1000 × 700 remain for the page; the fit formulas
        // in the tests use these two numbers.
        view->resize(1000 + view->verticalScrollerWidth(), 700);
    }

    CanvasTestEnvironment services;
    ModelBuilder model;
    // Declared last and so destroyed first, while the document and the services it was built with
    // still exist.
    std::unique_ptr<MVXMainDocumentViewController> canvas;
};

TEST_F(ZoomAndPageNavigationTest, SettingALevelSelectsItsItemSavesItAndAnnouncesOnce)
{
    NotificationRecorder zoomChanges(MVXDocumentViewZoomChangedNotification, canvas.get());
    QComboBox *zoom = canvas->navigationBar()->zoomButton();

    canvas->zoom().setLevel(200);
    EXPECT_EQ(zoomChanges.count(), 1);
    EXPECT_EQ(zoom->currentData().toInt(), 200);
    EXPECT_EQ(services.defaults.intValue(MVXPreferencesZoomLevel), 200);
    EXPECT_EQ(canvas->zoom().factor(), 2.0);
    EXPECT_EQ(canvas->documentScrollView()->transform(), QTransform::fromScale(2.0, 2.0));
    // The scene keeps document points: the page frames do not scale.
    EXPECT_EQ(canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0)).width(), 595.0);

    // A level without an item clears the selection of the box, yet the factor still follows it.
    canvas->zoom().setLevel(110); // no item for it
    EXPECT_EQ(zoom->currentIndex(), -1);
    EXPECT_EQ(canvas->zoom().factor(), 1.1);

    canvas->zoom().fitWindow();
    const QSizeF pageView = canvas->controllerForPageAtIndex(0)->pageView()->frame().size();
    EXPECT_DOUBLE_EQ(canvas->zoom().factor(), std::min(1000 / (pageView.width() + 20), 700 / (pageView.height() + 35)));
    EXPECT_EQ(zoom->currentData().toInt(), 0);
    EXPECT_EQ(services.defaults.intValue(MVXPreferencesZoomLevel), 0);
    // One announcement each for level 200, level 110 and the fit.
    EXPECT_EQ(zoomChanges.count(), 3);

    // Fitting follows the window, and a window without room keeps the factor.
    const double fitted = canvas->zoom().factor();
    canvas->documentScrollView()->resize(0, 0);
    // Passes the new size on to the zoom, which is still fitting; with no room it must keep the
    // factor instead of dropping to zero.
    canvas->scrollFrameChanged();
    EXPECT_EQ(canvas->zoom().factor(), fitted);
    canvas->zoom().zoomIn();
    // The step starts from the kept fit factor, not from level 0. With a page view of 595 × 842
    // the fit is 700 / 877, about 0.798, and the next level up is 90; a view taller than about 898
    // would fit below 0.75 and step to 75.
    EXPECT_EQ(canvas->zoom().level(), fitted < 0.75 ? 75 : 90);
}

// Fitting fits the page of the paper chosen now, roll paper too; a chosen
// level stays.
TEST_F(ZoomAndPageNavigationTest, FittingFollowsANewPaperSize)
{
    // Reads the page view's size on each call, so the expected factor belongs to the paper set at
    // that moment.
    const auto fitOfPage = [&] {
        const QSizeF pageView = canvas->controllerForPageAtIndex(0)->pageView()->frame().size();
        return std::min(1000 / (pageView.width() + 20), 700 / (pageView.height() + 35));
    };
    canvas->zoom().fitWindow();
    const double a4 = canvas->zoom().factor();
    ASSERT_DOUBLE_EQ(a4, fitOfPage());

    NotificationRecorder zoomChanges(MVXDocumentViewZoomChangedNotification, canvas.get());
    model.setPageSize(QSizeF(298, 420)); // A6
    // No second fitWindow() is needed: while the level is 0, a change of paper alone refits the
    // page and announces it once.
    EXPECT_GT(canvas->zoom().factor(), a4);
    EXPECT_DOUBLE_EQ(canvas->zoom().factor(), fitOfPage());
    EXPECT_EQ(canvas->zoom().level(), 0);
    EXPECT_EQ(zoomChanges.count(), 1);
    model.setPageSize(QSizeF(298, 420));
    EXPECT_EQ(zoomChanges.count(), 1) << "the same paper is not fitted again";

    canvas->zoom().setLevel(125);
    model.setPageSize(QSizeF(595, 842));
    EXPECT_EQ(canvas->zoom().factor(), 1.25);

    canvas->zoom().fitWindow();
    // An infinite height makes the paper a roll, so the fit has to be worked out from the page
    // view's frame and not from the paper size.
    model.setPageSize(QSizeF(1728, std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(canvas->zoom().factor(), fitOfPage());
}

TEST_F(ZoomAndPageNavigationTest, TheNavigationShowsThePageAndItsNeighbours)
{
    struct Case
    {
        qsizetype page;
        const char *text;
        bool previous;
        bool next;
    } const cases[] = {
        {0, "Page 1 of 3", false, true},
        {1, "Page 2 of 3", true, true},
        {2, "Page 3 of 3", true, false},
    };
    MVXCanvasNavigationBar *bar = canvas->navigationBar();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        canvas->controllerForPageAtIndex(c.page)->activatePage();
        EXPECT_EQ(canvas->pageNavigation().currentPage(), c.page);
        EXPECT_EQ(bar->pageCountInfoField()->text(), c.text);
        EXPECT_EQ(bar->previousPageButton()->isEnabled(), c.previous);
        EXPECT_EQ(bar->nextPageButton()->isEnabled(), c.next);
    }

    // Created after the loop so that the activations above are not counted; the last of them left
    // the canvas on index 2.
    NotificationRecorder pageChanges(MVXCurrentPageChangedNotification, model.document());
    canvas->pageNavigation().nextPage(); // on the last page: nothing
    EXPECT_EQ(pageChanges.count(), 0);
    canvas->pageNavigation().previousPage();
    ASSERT_EQ(pageChanges.count(), 1);
    // A step asks for the view to scroll to the new page through this key.
    EXPECT_TRUE(pageChanges.last().userInfo.value(MVXUpdateScrollPositionKey).toBool());
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 1);
    bar->previousPageButton()->click();
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 0);
    canvas->pageNavigation().previousPage(); // on the first page: nothing
    // Two announcements in all: previousPage() from 2 to 1 and the button's click from 1 to 0. The
    // calls at either end add none.
    EXPECT_EQ(pageChanges.count(), 2);

    // Announcements that name no page of the canvas change nothing.
    const QVariantMap strays[] = {{}, {{MVXPageIndexKey, 3}}, {{MVXPageIndexKey, -1}}};
    for (const QVariantMap &stray : strays)
        platform::NotificationCenter::defaultCenter().post(MVXCurrentPageChangedNotification, model.document(), stray);
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 0);
    EXPECT_EQ(bar->pageCountInfoField()->text(), QStringLiteral("Page 1 of 3"));
}

// The current page is told once per change, whichever route made it: a page
// that announces itself, setCurrentPage(), a step, the pages shrinking.
TEST_F(ZoomAndPageNavigationTest, TheCurrentPageIsToldOncePerChange)
{
    MVXCanvasPageNavigation &navigation = canvas->pageNavigation();
    QList<qsizetype> told;
    QObject::connect(&navigation, &MVXCanvasPageNavigation::currentPageChanged, canvas.get(),
                     [&told](qsizetype index) { told << index; });
    NotificationRecorder announced(MVXCurrentPageChangedNotification, model.document());

    navigation.setCurrentPage(2);
    EXPECT_EQ(navigation.currentPage(), 2);
    ASSERT_EQ(announced.count(), 1) << "the pages and the page commands hear of it";
    EXPECT_TRUE(announced.last().userInfo.value(MVXUpdateScrollPositionKey).toBool());
    navigation.setCurrentPage(2);
    canvas->controllerForPageAtIndex(2)->activatePage();
    navigation.setCurrentPage(3);
    navigation.setCurrentPage(-1);
    canvas->controllerForPageAtIndex(0)->activatePage();
    navigation.nextPage();
    // Only real changes are told: 2 from the first call, 0 from the page activating itself, 1 from
    // the step. Setting or activating page 2 again and the indexes 3 and -1 leave no entry.
    EXPECT_EQ(told, (QList<qsizetype>{2, 0, 1}));

    told.clear();
    navigation.setCurrentPage(2);
    model.inStep([&] { model.document()->deletePage(model.page(2)); });
    // Delivers queued notifications now, as the test runs no event loop that would do it before
    // the checks.
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(navigation.currentPage(), 1);
    // Deleting the current last page moves the current index to the new last one, 1, and that is
    // told like any other change.
    EXPECT_EQ(told, (QList<qsizetype>{2, 1}));
}
