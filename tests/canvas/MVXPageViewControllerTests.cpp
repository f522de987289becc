#include "canvas/MVXPageViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"
#include "RectExpectations.h"

#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCellAlignment.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/MVXPageCommands.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/templates/MVXLayoutManager.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXGuideView.h"
#include "views/MVXGuideViewController.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include "platform/AlertPresenter.h"

#include <gtest/gtest.h>


namespace {

// Operations on a selection that these tests never edit.
class NoOperations final : public MVXSelectionOperations
{
public:
    void beginGlobalUpdatingCells() override {}
    void endGlobalUpdatingCells() override {}
    void deselectAll() override {}
    void selectCellsUpToCell(MVXCell *) override {}
    void moveSelectedCellsByDelta(const QSizeF &) override {}
    void moveSelectedCellContentsByDelta(const QSizeF &) override {}
    void rotateSelectedCells(double) override {}
    void rotateSelectedCellContents(double) override {}
    void resizeSelectedCellsProportionalPosition(const QSizeF &, bool, qint32) override {}
    void resizeSelectedCells(const QSizeF &) override {}
    void resizeSelectedCellsAndContentToScale(double) override {}
    void resizeSelectedCellContents(double) override {}
    void setSelectedCellContentRects(const QRectF &) override {}
    void resizeSelectedCellsToPredefinedSize(int) override {}
    void flipSelectedCellContentsHorizontally() override {}
    void flipSelectedCellContentsVertically() override {}
    void setBorderForSelectedCells(const MVXCellBorderSettings &) override {}
};

// Cells snap to nothing.
class NoAlignment final : public MVXCellAlignment
{
public:
    void cellStartsMovingOnPage(MVXCellViewController *, MVXPageViewController *) override {}
    void cellStoppedMoving(MVXCellViewController *) override {}
    QRectF cellMovedToRectOnPageEnableAlignment(MVXCellViewController *, const QRectF &rect, MVXPageViewController *,
                                                bool) override
    {
        return rect;
    }
    QRectF cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(MVXCellViewController *,
                                                                              const QRectF &rect,
                                                                              MVXPageViewController *, bool, qint32,
                                                                              bool) override
    {
        return rect;
    }
    QPointF alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *, MVXPageViewController *) override
    {
        return point;
    }
    void manualLinesChanged() override {}
};

// A canvas that puts its one page where the test says, without alignment.
class FixedCanvas final : public MVXDocumentViewDelegate
{
public:
    // Read from the field at each call, so a test can move the page by assigning pageFrame and
    // then asking the controller to lay itself out again.
    QRectF frameForPage(const MVXPageViewController *) const override { return pageFrame; }
    qsizetype indexOfPage(const MVXPageViewController *) const override { return 0; }
    qsizetype getPageCount() const override { return 1; }
    bool canAddOrDeletePageAtIndex(qsizetype) const override { return true; }
    bool shouldShowLayoutRects() const override { return showRects; }
    const MVXCanvasEnvironment &environment() const override { return env; }
    MVXCanvasSelection &selection() override { return selected; }
    MVXSelectionOperations &operations() override { return noOperations; }
    QList<MVXCellViewController *> getAllSelectedCells() const override { return {}; }
    MVXCellAlignment &alignment() override { return noAlignment; }

    QRectF pageFrame{100, 50, 595, 842};
    // A plain field without notification: after changing it, a test has to call
    // updateShowLayoutRects itself.
    bool showRects = true;
    MVXCanvasEnvironment env;
    MVXCanvasSelection selected;
    NoOperations noOperations;
    NoAlignment noAlignment;
};

class MVXPageViewControllerTest : public ::testing::Test
{
protected:
    // The environment is filled in before a test can make a controller, since controllers reach
    // the services through the canvas.
    MVXPageViewControllerTest() { canvas.env = services.environment(); }

    // The order counts: the views must exist under the root before the page is set, because
    // setting it fills them with the page's cells and guides. The controller keeps a pointer to
    // the fixture's canvas, so it must not outlive the test.
    std::unique_ptr<MVXPageViewController> makeController()
    {
        auto controller = std::make_unique<MVXPageViewController>(model.document(), &canvas);
        controller->makeViews(&root);
        controller->setPage(model.page(0));
        return controller;
    }

    CanvasTestEnvironment services;
    ModelBuilder model;
    FixedCanvas canvas;
    MVXCanvasNode root;
};

} // namespace

TEST_F(MVXPageViewControllerTest, ConvertsBetweenPageAndViewCoordinates)
{
    const auto controller = makeController();
    // The paper's origin is added, giving (82.6, 17.5, 100.9, 50.2), and then position and size
    // are each cut down to whole points.
    EXPECT_EQ(controller->cells().frameForRect(QRectF(10.6, 5.5, 100.9, 50.2)), QRectF(82, 17, 100, 50));
    expectRect(controller->cells().frameForRectNonIntegral(QRectF(10.6, 5.5, 100.9, 50.2)),
               QRectF(82.6, 17.5, 100.9, 50.2));
    // Takes the origin off again, 82 - 72 and 17 - 12. The fractions dropped on the way to the
    // view do not come back.
    EXPECT_EQ(controller->cells().rectForFrame(QRectF(82, 17, 100, 50)), QRectF(10, 5, 100, 50));

    // Roll paper grows the bottom inset only; the conversions stay.
    model.setPageSize(QSizeF(595, qInf()));
    EXPECT_EQ(controller->edgeInsets().bottom, 12.0 + MVXPageView::rollEdgeHeight());
    EXPECT_EQ(controller->cells().frameForRect(QRectF(10.6, 5.5, 100.9, 50.2)), QRectF(82, 17, 100, 50));
    EXPECT_EQ(controller->cells().rectForFrame(QRectF(82, 17, 100, 50)), QRectF(10, 5, 100, 50));
}

TEST_F(MVXPageViewControllerTest, BuildsThePageViewAroundThePaper)
{
    const auto controller = makeController();
    MVXPageView *page = controller->pageView();
    ASSERT_NE(page, nullptr);
    // The paper at (100, 50) gets 72 points on the left and right and 12 above and below: 100 - 72
    // = 28, 50 - 12 = 38, 595 + 144 = 739 and 842 + 24 = 866.
    EXPECT_EQ(page->frame(), QRectF(28, 38, 739, 866));
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(72, 12, 595, 842));
    // Bounds equal to the frame mean that cells inside the clip view use the page view's own
    // coordinates.
    EXPECT_EQ(controller->clippingView()->bounds(), QRectF(72, 12, 595, 842));
    EXPECT_EQ(controller->marginShadingView()->frame(), controller->clippingView()->frame());
    EXPECT_TRUE(controller->marginShadingView()->shadingRect().isNull());
    // Back to front: the crop marks, the clip view with the cells, the margin
    // shading over it, the cut guides on top.
    EXPECT_EQ(page->childNodes(),
              (QList<MVXCanvasNode *>{controller->cropMarksView(), controller->clippingView(),
                                      controller->marginShadingView(), controller->cuts().guideViewController()->guideView()}));
    EXPECT_EQ(controller->cropMarksView()->frame(), page->bounds());
    EXPECT_EQ(controller->cuts().guideViewController()->guideView()->frame(), page->bounds());

    // Moving the page changes nothing until the controller reads the frame again; then the origin
    // is 10 - 72 and 10 - 12, with the size unchanged.
    canvas.pageFrame = QRectF(10, 10, 595, 842);
    controller->resizePageViewToFitDocument();
    EXPECT_EQ(page->frame(), QRectF(-62, -2, 739, 866));
}

TEST_F(MVXPageViewControllerTest, BorderlessPrintingGrowsTheClipViewIntoTheOverhang)
{
    model.document()->printInfo()->setPrintBorderlessValue(true);
    // Negative margins mean that the printer prints beyond the paper, here by 3 points on each
    // side.
    model.setPrintingMargins(MVXEdgeInsets{-3, -3, -3, -3});
    const auto controller = makeController();
    controller->viewFrameChanged();
    // The paper's rectangle grown by 3 points all round: 72 - 3, 12 - 3, 595 + 6 and 842 + 6.
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(69, 9, 601, 848));
    // The bounds still start at (72, 12) while the frame starts at (69, 9), so the contents appear
    // 3 points further up and left than on an ordinary page.
    EXPECT_EQ(controller->clippingView()->boundsOrigin(), QPointF(72, 12));
    EXPECT_EQ(controller->marginShadingView()->frame(), QRectF(69, 9, 601, 848));
    // The paper itself, given in the shading view's own coordinates: it lies 3 points inside the
    // grown frame.
    EXPECT_EQ(controller->marginShadingView()->shadingRect(), QRectF(3, 3, 595, 842));

    model.document()->printInfo()->setPrintBorderlessValue(false);
    // The margins are still negative here. Switching borderless off is enough to bring the clip
    // back to the paper.
    controller->viewFrameChanged();
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(72, 12, 595, 842));
    EXPECT_TRUE(controller->marginShadingView()->shadingRect().isNull());
}

// The margins a document learns after its pages are shown (its printer's
// definition read after the document opened, another paper source) reach
// the page at once: the shaded unprintable area and the clip of the overhang.
TEST_F(MVXPageViewControllerTest, MarginsLearntLaterReachThePage)
{
    // Borderless alone does not widen the clip; with zero margins it stays on the paper, as the
    // assertions below make sure before the margins change.
    model.document()->printInfo()->setPrintBorderlessValue(true);
    const auto controller = makeController();
    ASSERT_EQ(controller->pageView()->nonPrintableInsets(), MVXEdgeInsets{});
    ASSERT_EQ(controller->clippingView()->frame(), QRectF(72, 12, 595, 842));

    model.setPrintingMargins(MVXEdgeInsets{-3, -3, -3, -3});
    // Expected without a call to viewFrameChanged: the controller has to notice the new margins
    // itself.
    EXPECT_EQ(controller->pageView()->nonPrintableInsets(), (MVXEdgeInsets{-3, -3, -3, -3}));
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(69, 9, 601, 848));
}

TEST_F(MVXPageViewControllerTest, BorderlessCropMarksStayOnTheirCells)
{
    model.document()->printInfo()->setPrintBorderlessValue(true);
    model.document()->printInfo()->setCropMarkModeValue(3);
    model.setPrintingMargins(MVXEdgeInsets{-3, -3, -3, -3});
    // At (172, 112) on an ordinary page view: 100 + 72 and 100 + 12.
    model.addCell(model.page(0), QRectF(100, 100, 209, 159));
    const auto controller = makeController();
    controller->viewFrameChanged();
    ASSERT_EQ(controller->cropMarksView()->cropMarkMode(), 3);
    // The cell shows 3 points up and left in the overhanging clip view at
    // (169, 109); its marks stay half a point outside it.
    EXPECT_EQ(controller->cropMarksView()->cropMarksBoundingRect(), QRectF(169 - 0.5, 109 - 0.5, 209 + 1, 159 + 1));
    // No call to the controller follows, so the marks must go in answer to the setting itself.
    model.document()->printInfo()->setCropMarkModeValue(0);
    EXPECT_TRUE(controller->cropMarksView()->cropMarks().isEmpty()) << "the mode follows the print settings";
}

// The marks are cut along: they stand half a point outside the bordered
// cell, whose container view adds a 5-point handle margin around it. Without
// a border, a container frame of (100, 100, 209, 159) gives an outline of
// (104.5, 104.5, 200, 150).
TEST_F(MVXPageViewControllerTest, CropMarksStandHalfAPointOutsideTheBorderedCell)
{
    model.setLayoutKind(QStringLiteral("free"));
    model.document()->printInfo()->setCropMarkModeValue(3);
    // On the page view at (105, 105, 199, 149).
    MVXCell *cell = model.addCell(model.page(0), QRectF(33, 93, 199, 149));
    // With a border of 6 the rectangle grows by 6 on each side: it starts at 104.5 - 6 = 98.5 and
    // measures 212 by 162.
    for (const double border : {0.0, 6.0}) {
        SCOPED_TRACE(border);
        MVXCellBorderSettings settings;
        settings.setBorderType(border > 0 ? 1 : 0);
        settings.setBorderWidths({border, border, border, border});
        model.inStep([&] { cell->setBorderSettings(settings); });
        // Made anew for each border, so the marks are those a page shows when it is first opened
        // with that border.
        const auto controller = makeController();
        EXPECT_EQ(controller->cropMarksView()->cropMarksBoundingRect(),
                  QRectF(104.5 - border, 104.5 - border, 200 + 2 * border, 150 + 2 * border));
    }
}

TEST_F(MVXPageViewControllerTest, ShowsLayoutPlaceholdersOfTheFirstLayoutPageOnly)
{
    // The document's first template: one picture filling the printable area.
    const auto controller = makeController();
    // Stores the placeholders that getLayoutCells works out, provided the canvas wants them shown;
    // otherwise it leaves the list empty.
    controller->updateShowLayoutRects();
    const QList<MVXLayoutPlaceholder> cells = controller->layoutCells();
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells, controller->getLayoutCells());

    canvas.showRects = false;
    controller->updateShowLayoutRects();
    EXPECT_TRUE(controller->layoutCells().isEmpty());
}

TEST_F(MVXPageViewControllerTest, TheSettingSwitchesTheNonPrintableArea)
{
    model.setPrintingMargins(MVXEdgeInsets{10, 20, 10, 20});
    const auto controller = makeController();
    controller->initializeNonPrintableArea();
    EXPECT_EQ(controller->pageView()->nonPrintableInsets(), (MVXEdgeInsets{10, 20, 10, 20}));
    EXPECT_TRUE(controller->pageView()->showNonPrintableArea());
    // The page view follows the stored setting directly, without another call to
    // initializeNonPrintableArea.
    services.defaults.setValue(MVXPreferencesShowPrintableArea, false);
    EXPECT_FALSE(controller->pageView()->showNonPrintableArea());
}

TEST_F(MVXPageViewControllerTest, TheControllerTakesItsPageViewAlong)
{
    auto controller = makeController();
    // Turns null when the view is deleted, which tells deletion from mere removal from the root.
    QPointer<MVXPageView> page = controller->pageView();
    controller.reset();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(root.childNodes().isEmpty());
}

// Closing the document lets the page's cells and guides go and makes nothing
// new on the way out: a window of thousands of pages closes in one pass.
TEST_F(MVXPageViewControllerTest, ClosingTheDocumentLetsCellsAndGuidesGoAndMakesNone)
{
    model.addCell(model.page(0), QRectF(10, 10, 60, 60));
    const auto controller = makeController();
    const QPointer<MVXGuideView> guides = controller->cuts().guideViewController()->guideView();
    ASSERT_EQ(controller->cells().controllers().size(), 1);

    // The post takes effect before it returns: the checks below run without flushing a queue.
    services.environment().notificationCenter->post(MVXClosingDocumentNotification, model.document());

    EXPECT_EQ(controller->page(), nullptr);
    EXPECT_TRUE(controller->cells().controllers().isEmpty());
    // Asking for the guides after closing must give null and not build a new guide controller, as
    // that would make views on the way out.
    EXPECT_EQ(controller->cuts().guideViewController(), nullptr);
    EXPECT_TRUE(guides.isNull());
    // The views the page owns outright stay until the controller goes; just the guide view has
    // left the list seen when the page was built.
    EXPECT_EQ(controller->pageView()->childNodes(),
              (QList<MVXCanvasNode *>{controller->cropMarksView(), controller->clippingView(),
                                      controller->marginShadingView()}));
}

// A cell controller the page lets go may be inside one of its own calls, so
// it is deleted later; it still goes with its page at the latest and never
// outlives the page it reports to.
TEST_F(MVXPageViewControllerTest, ACellControllerLetGoGoesWithItsPageAtTheLatest)
{
    MVXCell *cell = model.addCell(model.page(0), QRectF(10, 10, 60, 60));
    auto controller = makeController();
    const QPointer<MVXCellViewController> cellController(controller->cells().controllerForCell(cell));
    ASSERT_TRUE(cellController);
    // The cell leaves the page's list at once, but the object lives on until its deferred deletion
    // or until the page goes, whichever comes first.
    controller->cells().removeCell(cellController);
    EXPECT_TRUE(controller->cells().controllers().isEmpty());
    EXPECT_FALSE(cellController.isNull()) << "not while its own call may run";
    // No event loop runs in between, so a null pointer afterwards shows that the page deleted the
    // controller itself.
    controller.reset();
    EXPECT_TRUE(cellController.isNull());
}

TEST_F(MVXPageViewControllerTest, PagesAreAddedAndDeletedOnFreeSheetLayoutsOnlyAfterAsking)
{
    model.setLayoutKind("free");
    const auto controller = makeController();
    MVXSection *section = model.section();
    ASSERT_TRUE(controller->canAddPageToDocument());
    MVXPageCommands::addPageAfter(*controller);
    ASSERT_EQ(section->pages().size(), 2);
    EXPECT_EQ(section->pages().first(), model.page(0)) << "the new page follows this one";
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("adding page"));

    QList<platform::Alert> asked;
    // The presenter returns the index of the chosen button: 1 is Cancel and 0 is OK. The lambda
    // reads this variable by reference, so changing it changes the next answer.
    int answer = 1;
    platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
        asked << alert;
        return answer;
    });
    MVXPageCommands::deletePage(*controller);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].messageText, QStringLiteral("Do you really want to delete this page?"));
    EXPECT_EQ(asked[0].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(section->pages().size(), 2) << "cancelled";
    answer = 0;
    // Fetched before the deletion, because afterwards this page is the first one.
    MVXPage *second = section->pages().at(1);
    MVXPageCommands::deletePage(*controller);
    EXPECT_EQ(section->pages(), QList<MVXPage *>{second});
    model.undoManager().undo();
    EXPECT_EQ(section->pages().size(), 2) << "one undoable step";

    // Layouts that place the cells themselves keep their pages; so does roll paper.
    asked.clear();
    model.setLayoutKind("grid");
    const auto grid = makeController();
    MVXPageCommands::addPageAfter(*grid);
    MVXPageCommands::deletePage(*grid);
    EXPECT_EQ(section->pages().size(), 2);
    EXPECT_TRUE(asked.isEmpty()) << "not asked";
    model.setLayoutKind("free");
    model.setPageSize(QSizeF(595, qInf()));
    // The sheet size is infinite by now. The layout is free again, so the refusal comes from the
    // roll paper.
    const auto roll = makeController();
    EXPECT_FALSE(roll->canAddPageToDocument());
    MVXPageCommands::addPageAfter(*roll);
    EXPECT_EQ(section->pages().size(), 2);
    // The presenter is set for the whole process and refers to locals of this test, so it has to
    // be removed before they go.
    platform::AlertPresenter::setPresenter({});
}

TEST_F(MVXPageViewControllerTest, APageBecomesATemplateUnderTheNameGiven)
{
    model.setLayoutKind("free");
    model.addCell(model.page(0), QRectF(100, 100, 200, 150));
    const auto controller = makeController();
    MVXLayoutManager &templates = *MVXLayoutManager::sharedLayoutManager();
    // An empty optional is how the prompt reports that the user cancelled; the lambda below
    // returns whatever this holds at the time of the call.
    std::optional<QString> name;
    templates.setNamePrompt([&](const QString &, const QString &) { return name; });

    // The manager is shared by the process and may already hold templates, so the test compares
    // with this count and not with a fixed number.
    const qsizetype before = templates.availableLayouts().size();
    MVXPageCommands::saveAsTemplate(*controller);
    EXPECT_EQ(templates.availableLayouts().size(), before) << "cancelled: no template";
    name = QStringLiteral("Page turned template");
    // The name must be free beforehand, or finding it in use at the end would prove nothing.
    ASSERT_FALSE(templates.isNameAlreadyInUse(*name));
    MVXPageCommands::saveAsTemplate(*controller);
    EXPECT_EQ(templates.availableLayouts().size(), before + 1);
    EXPECT_TRUE(templates.isNameAlreadyInUse(*name));
    // Taken back for the same reason as the presenter above: the shared manager outlives the local
    // name that the prompt refers to.
    templates.setNamePrompt({});
}
