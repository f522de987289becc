/*
 * Writes a small JPEG of four coloured quadrants with a given orientation, places it in a cell and
 * checks the middle of the quadrants twice: in a grab of the scroll view and in an image rendered
 * for print. Size and scale are checked before the wait for loading, pixels after it. The file's
 * bytes, read at the start, are compared again at the end. The expectations are the same for all
 * the orientations.
 */
#include "CellCanvas.h"
#include "OrientedPhoto.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A portrait or upside-down camera photo stands upright wherever it shows: in
// its measures (pixel size, the effective resolution of its cell), on the
// screen and in a page drawn for print; its file stays as it was.
TEST(UprightPhoto, ACameraPhotoStandsUprightOnScreenInPrintAndInItsMeasures)
{
    QTemporaryDir folder;
    // The cell on the paper, points: twice the picture's 60 × 40 pixels.
    const QRectF frame(20, 20, 120, 80);
    for (const int orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(orientation));
        ASSERT_TRUE(OrientedPhoto::write(path, OrientedPhoto::quadrants(), orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        file.close();

        CellCanvas canvas;
        MVXImage *photo = canvas.model.addImageFromFile(path);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(QSizeF(photo->width(), photo->height()), QSizeF(60, 40));
        MVXCellViewController *cell = canvas.controllerFor(canvas.addCell(frame, photo));
        ASSERT_NE(cell, nullptr);
        // The 60 pixels span 120 points, so the content scale is 2 and 72 / 2 gives 36 pixels per
        // inch. A width taken from a picture lying on its side would give another scale.
        EXPECT_DOUBLE_EQ(72.0 / cell->getContentScale(), 36.0) << "effective ppi of 60 pixels over 120 points";

        photo->loadImage();
        // Loading goes on after loadImage() returns, so the pixel checks must wait for it;
        // settle() then lets the canvas catch up before the grab.
        ASSERT_TRUE(QTest::qWaitFor([photo] { return !photo->isLoading(); }, 60000));
        canvas.settle();
        MVXPageViewController &page = canvas.page();
        MVXDocumentScrollView *view = canvas.canvas().documentScrollView();
        view->resize(900, 700);
        view->show();
        const QImage screen = view->viewport()->grab().toImage();
        const QRectF inPageView = page.cells().frameForRectNonIntegral(frame);
        // At 72 dpi one point becomes one pixel, so the 120 × 80 point frame gives a 120 × 80
        // image and the offsets below serve as its pixel coordinates unchanged.
        const QImage print = MVXSubtreeRenderer::renderImage(*page.pageView(), inPageView, 72,
                                                             MVXRenderContext{MVXRenderTarget::Print},
                                                             QImage::Format_RGB32, Qt::white);
        ASSERT_EQ(print.size(), QSize(120, 80));
        for (const bool right : {false, true})
            for (const bool bottom : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(right ? "right" : "left", bottom ? "bottom" : "top").toStdString());
                const QColor expected = OrientedPhoto::quadrantColor(right, bottom);
                // The middle of a quadrant, at a quarter or three quarters of the frame: 30 or 90
                // of 120, 20 or 60 of 80. This stays clear of the seams, where JPEG compression
                // and scaling blend neighbouring colours.
                const QPointF offset(right ? 90 : 30, bottom ? 60 : 20);
                const QPoint onScreen = view->mapFromScene(page.pageView()->mapToScene(inPageView.topLeft() + offset));
                EXPECT_TRUE(OrientedPhoto::near(screen.pixelColor(onScreen), expected))
                    << "screen " << qPrintable(screen.pixelColor(onScreen).name());
                EXPECT_TRUE(OrientedPhoto::near(print.pixelColor(offset.toPoint()), expected))
                    << "print " << qPrintable(print.pixelColor(offset.toPoint()).name());
            }

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), stored) << "the file is never rewritten";
    }
}
