#include "canvas/MVXPageViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXCanvasNode.h"
#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include <gtest/gtest.h>

namespace {

// A canvas that puts its one page where the test says.
class FixedCanvas final : public MVXDocumentViewDelegate
{
public:
    QRectF frameForPage(const MVXPageViewController *) const override { return pageFrame; }
    qsizetype indexOfPage(const MVXPageViewController *) const override { return 0; }
    qsizetype getPageCount() const override { return 1; }
    bool canAddOrDeletePageAtIndex(qsizetype) const override { return true; }
    bool shouldShowLayoutRects() const override { return showRects; }
    void deselectAll() override {}
    void beginGlobalUpdatingCells() override {}
    void endGlobalUpdatingCells() override {}
    const MVXCanvasEnvironment &environment() const override { return env; }

    QRectF pageFrame{100, 50, 595, 842};
    bool showRects = true;
    MVXCanvasEnvironment env;
};

class MVXPageViewControllerTest : public ::testing::Test
{
protected:
    MVXPageViewControllerTest() { canvas.env = services.environment(); }

    std::unique_ptr<MVXPageViewController> makeController()
    {
        auto controller = std::make_unique<MVXPageViewController>(model.document(), &canvas);
        controller->loadView(&root);
        controller->setPage(model.page(0));
        return controller;
    }

    CanvasTestEnvironment services;
    ModelBuilder model;
    FixedCanvas canvas;
    MVXCanvasNode root;
};

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

} // namespace

TEST_F(MVXPageViewControllerTest, ConvertsBetweenPageAndViewCoordinates)
{
    const auto controller = makeController();
    EXPECT_EQ(controller->frameForRect(QRectF(10.6, 5.5, 100.9, 50.2)), QRectF(82, 17, 100, 50));
    expectRect(controller->frameForRectNonIntegral(QRectF(10.6, 5.5, 100.9, 50.2)), QRectF(82.6, 17.5, 100.9, 50.2));
    EXPECT_EQ(controller->rectForFrame(QRectF(82, 17, 100, 50)), QRectF(10, 5, 100, 50));

    // Roll paper grows the bottom inset only; the conversions stay.
    model.setPageSize(QSizeF(595, qInf()));
    EXPECT_EQ(controller->edgeInsets().bottom, 12.0 + MVXPageView::rollEdgeHeight());
    EXPECT_EQ(controller->frameForRect(QRectF(10.6, 5.5, 100.9, 50.2)), QRectF(82, 17, 100, 50));
    EXPECT_EQ(controller->rectForFrame(QRectF(82, 17, 100, 50)), QRectF(10, 5, 100, 50));
}

TEST_F(MVXPageViewControllerTest, BuildsThePageViewAroundThePaper)
{
    const auto controller = makeController();
    MVXPageView *page = controller->pageView();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frame(), QRectF(28, 38, 739, 866));
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(72, 12, 595, 842));
    EXPECT_EQ(controller->clippingView()->bounds(), QRectF(72, 12, 595, 842));
    EXPECT_EQ(controller->marginShadingView()->frame(), controller->clippingView()->frame());
    EXPECT_TRUE(controller->marginShadingView()->shadingRect().isNull());
    // Back to front: the clip view with the cells, the margin shading over it.
    EXPECT_EQ(page->childNodes(), (QList<MVXCanvasNode *>{controller->clippingView(), controller->marginShadingView()}));

    canvas.pageFrame = QRectF(10, 10, 595, 842);
    controller->resizePageViewToFitDocument();
    EXPECT_EQ(page->frame(), QRectF(-62, -2, 739, 866));
}

TEST_F(MVXPageViewControllerTest, BorderlessPrintingGrowsTheClipViewIntoTheOverhang)
{
    model.document()->printInfo()->setPrintBorderlessValue(true);
    model.setPrintingMargins(MVXEdgeInsets{-3, -3, -3, -3});
    const auto controller = makeController();
    controller->viewFrameChanged();
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(69, 9, 601, 848));
    EXPECT_EQ(controller->clippingView()->boundsOrigin(), QPointF(72, 12));
    EXPECT_EQ(controller->marginShadingView()->frame(), QRectF(69, 9, 601, 848));
    EXPECT_EQ(controller->marginShadingView()->shadingRect(), QRectF(3, 3, 595, 842));

    model.document()->printInfo()->setPrintBorderlessValue(false);
    controller->viewFrameChanged();
    EXPECT_EQ(controller->clippingView()->frame(), QRectF(72, 12, 595, 842));
    EXPECT_TRUE(controller->marginShadingView()->shadingRect().isNull());
}

TEST_F(MVXPageViewControllerTest, ShowsLayoutPlaceholdersOfTheFirstLayoutPageOnly)
{
    // The document's first template: one picture filling the printable area.
    const auto controller = makeController();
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
    services.defaults.setValue(MVXPreferencesShowPrintableArea, false);
    EXPECT_FALSE(controller->pageView()->showNonPrintableArea());
}

TEST_F(MVXPageViewControllerTest, TheControllerTakesItsPageViewAlong)
{
    auto controller = makeController();
    QPointer<MVXPageView> page = controller->pageView();
    controller.reset();
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(root.childNodes().isEmpty());
}
