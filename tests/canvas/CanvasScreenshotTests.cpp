#include "canvas/MVXMainDocumentViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXPageViewController.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationQueue.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

// The canvas as a user sees it: three A4 pages of the first template with printing
// margins, grabbed offscreen. The picture is saved beside the test program
// for a look; the assertions are probes.
TEST(CanvasScreenshot, ThreePagesWithShadowsMarginsAndPlaceholders)
{
    CanvasTestEnvironment services;
    ModelBuilder model;
    model.setPrintingMargins(MVXEdgeInsets{12, 12, 12, 12});
    model.page(2);
    platform::NotificationQueue::defaultQueue().flush();

    MVXMainDocumentViewController canvas(model.document(), services.environment());
    MVXDocumentScrollView *view = canvas.documentScrollView();
    QWidget *window = canvas.view();
    window->resize(1300 + view->verticalScrollerWidth(), 1000 + canvas.navigationBar()->sizeHint().height());
    window->show();
    canvas.arrangement().arrangeDocument();
    ASSERT_EQ(view->width(), 1300 + view->verticalScrollerWidth());
    ASSERT_EQ(canvas.getPageCount(), 3);
    ASSERT_EQ(canvas.arrangement().pagesArrangedVertically(), 2);

    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::current().filePath("canvas-three-pages.png"));

    const QRectF first = canvas.arrangement().frameForPage(canvas.controllerForPageAtIndex(0));
    const auto at = [&](double x, double y) { return shot.pixel(view->mapFromScene(QPointF(x, y))); };
    const QRgb desk = at(5, 5);
    EXPECT_EQ(desk, qRgb(128, 128, 128));
    // The shadow darkens the desk just below the paper, not above it.
    EXPECT_LT(qGray(at(first.center().x(), first.bottom() + 4)), qGray(desk));
    EXPECT_EQ(at(first.center().x(), first.top() - 8), desk);
    // Hatched non-printable strip at the left edge, white printable area with its outline.
    int stripMarks = 0;
    for (int dy = 0; dy < 40; ++dy)
        stripMarks += at(first.left() + 5, first.center().y() + dy) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(stripMarks, 2);
    // The placeholder covers the printable area in light grey.
    const QList<MVXLayoutPlaceholder> cells = canvas.controllerForPageAtIndex(0)->layoutCells();
    ASSERT_FALSE(cells.isEmpty());
    const QPointF inside = cells.first().rect.center() + first.topLeft();
    EXPECT_NEAR(qRed(at(inside.x() + 2, inside.y() + 20)), 230, 2);
    // The third page starts the second row, below the first.
    const QRectF third = canvas.arrangement().frameForPage(canvas.controllerForPageAtIndex(2));
    EXPECT_EQ(third.left(), first.left());
    EXPECT_GT(third.top(), first.bottom());
}
