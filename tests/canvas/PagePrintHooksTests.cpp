/*
 * Checks how a page gets ready for printing and previewing, and that it goes back to its on-screen
 * state afterwards. The fixture fills a document model first, builds a canvas from it, and hands
 * out the first page's controller. One test holds a print thread between prepareView() and
 * restoreView() and meanwhile renders the page on the GUI thread, whole and in bands. The others
 * read thumbnails, either from the JPEG stored in the model or straight from the canvas. Wherever
 * a second thread is at work, the GUI thread keeps processing events until that thread has got far
 * enough.
 */
#include "canvas/MVXPageViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"
#include "WorkGate.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXGuideViewController.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationQueue.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// One page of a canvas with two cells, crop marks around them; roll paper
// shows its automatic cut guides.
class PagePrintHooksTest : public ::testing::Test
{
protected:
    // The model is complete and its queued notifications are flushed before the canvas exists, so
    // the canvas starts from the finished document. The returned reference points into `canvas`
    // and dies with it, on canvas.reset() as well as on a second call.
    MVXPageViewController &makeCanvas(const QSizeF &pageSize, const QList<QRectF> &cells)
    {
        model.setPageSize(pageSize);
        model.setLayoutKind("free");
        for (const QRectF &cell : cells)
            model.addCell(model.page(), cell);
        model.document()->printInfo()->setCropMarkModeValue(2);
        platform::NotificationQueue::defaultQueue().flush();
        canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        canvas->documentScrollView()->resize(1300, 900);
        MVXPageViewController &page = *canvas->controllerForPageAtIndex(0);
        page.cuts().setAutocutMode(1);
        return page;
    }

    // A page without a stored preview gives a null image, whose size is 0 x 0, so the size checks
    // fail rather than crash.
    QImage storedPreview() const { return QImage::fromData(model.page()->preview(), "JPEG"); }

    CanvasTestEnvironment services;
    mutable ModelBuilder model;
    // Declared last and so destroyed first, while the document and the environment it was built
    // from still exist.
    std::unique_ptr<MVXMainDocumentViewController> canvas;
};

} // namespace

TEST_F(PagePrintHooksTest, APrintThreadHidesTheDecorationsAroundBandsEqualToOneRender)
{
    // The two cells share the edge at y = 100, and the infinite height makes the page a roll.
    MVXPageViewController &page = makeCanvas(QSizeF(595, qInf()), {QRectF(100, 0, 100, 100), QRectF(100, 100, 100, 100)});
    MVXPageView *view = page.pageView();
    ASSERT_TRUE(page.cuts().hasCutmarks());
    ASSERT_FALSE(page.cropMarksView()->cropMarks().isEmpty());

    // The print thread asks for the clean page and waits; the GUI thread never waits for it.
    std::atomic<bool> prepared = false;
    std::optional<bool> context;
    // Declared before the gate, so destroyed after it: the gate's condition looks at this thread.
    std::unique_ptr<QThread> printThread;
    // However the test ends, the print thread goes on and is done first.
    WorkGate rendered([&] { return printThread->isFinished(); });
    printThread.reset(QThread::create([&, waiter = rendered.waiter()] {
        context = view->prepareView();
        prepared = true;
        waiter.wait();
        view->restoreView(context);
    }));
    printThread->start();
    // Sleeping here instead could leave both threads waiting, as the print thread's request needs
    // the GUI thread's event loop.
    while (!prepared)
        QCoreApplication::processEvents();

    // The print thread now stands at the gate, so the page stays prepared for all the checks and
    // renders up to rendered.open().
    EXPECT_FALSE(page.cells().shouldShowCellDecorations());
    EXPECT_TRUE(page.cuts().guideViewController()->guidesHidden());
    EXPECT_FALSE(page.marginShadingView()->isVisible());
    const QRectF region(72, 12, 595, 260);
    const MVXRenderContext print{MVXRenderTarget::Print};
    const QImage whole = MVXSubtreeRenderer::renderImage(*view, region, 300, print);
    const int bands = MVXSubtreeRenderer::bandCount(region, 300, 64);
    int row = 0;
    for (int k = 0; k < bands; ++k) {
        // 260 points at 300 dpi are about 1083 rows, which 64 does not divide, so the last band is
        // shorter. `row` runs on across the bands: row 0 of band 1 is compared with row 64 of the
        // whole image.
        const QImage band = MVXSubtreeRenderer::renderBand(*view, region, 300, k, 64, print);
        for (int y = 0; y < band.height(); ++y, ++row)
            ASSERT_EQ(std::memcmp(band.constScanLine(y), whole.constScanLine(row), size_t(band.bytesPerLine())), 0)
                << "band " << k << " row " << y;
    }
    // The loop compares just the rows the bands deliver; this catches bands that end too early.
    EXPECT_EQ(row, whole.height());
    // A crop mark is in the print: prolonging the first cell's bottom edge to
    // the left, half a point below it.
    const QPoint mark = ((QPointF(72 + 100 - 0.5 - 10, 12 + 100 + 0.5) - region.topLeft()) * (300 / 72.0)).toPoint();
    // The line is thin and the probe is rounded, so the darkest of rows 417 to 421 counts.
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        darkest = std::min(darkest, qGray(whole.pixel(mark + QPoint(0, dy))));
    EXPECT_LT(darkest, 128);
    EXPECT_EQ(whole.pixel(mark + QPoint(0, 30)), qRgb(255, 255, 255)) << "white paper around it";

    rendered.open();
    // wait(0) returns at once, so events keep flowing while restoreView() runs. Once it returns
    // true the thread has ended, and `context` can be read without a lock.
    while (!printThread->wait(0))
        QCoreApplication::processEvents();
    EXPECT_EQ(context, std::optional<bool>(false)) << "the guides were showing";
    EXPECT_TRUE(page.cells().shouldShowCellDecorations());
    EXPECT_FALSE(page.cuts().guideViewController()->guidesHidden());
    EXPECT_TRUE(page.marginShadingView()->isVisible());
}

TEST_F(PagePrintHooksTest, PreviewsAreThePaperAndStayBoundedOnLongRolls)
{
    {
        SCOPED_TRACE("sheet");
        makeCanvas(QSizeF(595, 842), {QRectF(100, 100, 200, 150)});
        EXPECT_TRUE(model.page()->preview().isEmpty()) << "never saved";
        canvas->savePageThumbnails();
        EXPECT_EQ(storedPreview().size(), QSize(595, 842));
    }
    // The old canvas goes before the page size changes, so the next one is built for roll paper
    // rather than converted to it.
    canvas.reset();
    {
        SCOPED_TRACE("short roll: the paper and its torn edge");
        model.setPageSize(QSizeF(595, qInf()));
        platform::NotificationQueue::defaultQueue().flush();
        canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        canvas->savePageThumbnails();
        // The page view reaches below its frame on the canvas by the torn edge.
        const QRectF paper = canvas->controllerForPageAtIndex(0)->pageView()->paperRect();
        EXPECT_EQ(storedPreview().size(), paper.size().toSize());
        EXPECT_EQ(paper.height(),
                  canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0)).height() + MVXPageView::rollEdgeHeight());
    }
    canvas.reset();
    {
        SCOPED_TRACE("a roll metres long");
        // The cell ends at y = 20150 points, about 7 metres down, so one pixel per point would be
        // far too large and the height is held at the limit.
        model.addCell(model.page(), QRectF(100, 20000, 200, 150));
        platform::NotificationQueue::defaultQueue().flush();
        canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        canvas->savePageThumbnails();
        const QImage preview = storedPreview();
        EXPECT_EQ(preview.height(), MVXPagePreview::maxPreviewSide);
        const QRectF frame = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0));
        EXPECT_NEAR(preview.width(), frame.width() * preview.height() / frame.height(), 1.0) << "proportions kept";
    }
}

TEST_F(PagePrintHooksTest, AThumbnailForAPrintJobIsDrawnOnTheGuiThread)
{
    MVXPageViewController &page = makeCanvas(QSizeF(595, qInf()), {QRectF(100, 0, 100, 100)});
    QImage thumbnail;
    // The lambda writes to a local by reference, which holds because the loop below does not end
    // before the thread has.
    QThread *printThread = QThread::create([&] { thumbnail = canvas->thumbnailImageForPageAtIndex(0); });
    printThread->start();
    while (!printThread->wait(0))
        QCoreApplication::processEvents();
    delete printThread;
    EXPECT_EQ(thumbnail.size(), page.pageView()->paperRect().size().toSize());
    EXPECT_FALSE(page.cuts().guideViewController()->guidesHidden()) << "the guides are back";
    // The document has a single page, so index 1 is past the end and gives a null image.
    EXPECT_TRUE(canvas->thumbnailImageForPageAtIndex(1).isNull());
}
