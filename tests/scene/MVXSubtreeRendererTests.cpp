/*
 * Checks that a page rendered in bands of rows gives exactly the pixels of the same page rendered
 * in one go. A fixture builds a page whose clipping node holds turned, overhanging and hidden
 * shapes; the test renders it both ways and compares the bytes row by row. A second test checks
 * the arithmetic beneath: the transform of a band and the sizes of degenerate regions.
 */
#include "scene/MVXSubtreeRenderer.h"

#include "scene/MVXCanvasNode.h"
#include "views/MVXCanvasImages.h"
#include "views/MVXPageView.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Antialiased curves and a line (its stroke filled) at any angle, and a
// texture brush and text unturned (see the renderer's notes): what would show
// a band that is not a plain shift of the one-shot render.
class ShapesNode : public MVXCanvasNode
{
public:
    // Paints in the node's own coordinates with fractional positions, so edges fall between pixels
    // and a band shifted by part of a pixel would change their antialiased values.
    void paintNode(QPainter &painter, const MVXRenderContext &) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkBlue, 0.7));
        painter.setBrush(QColor(200, 40, 40, 180));
        painter.drawEllipse(QRectF(3.3, 5.1, 150.7, 97.9));
        QPainterPath line(QPointF(0.2, 190.1));
        line.lineTo(QPointF(160.9, 240.7));
        QPainterPathStroker stroker(painter.pen());
        painter.fillPath(stroker.createStroke(line), painter.pen().brush());
        // A turned node stops here: only the unturned ones go on to the texture and the text.
        if (frameRotation() != 0.0)
            return;
        painter.fillRect(QRectF(20.25, 110.5, 130.1, 60.3), QBrush(MVXCanvasImages::hatching()));
        painter.drawText(QRectF(10, 250, 150, 30), Qt::AlignLeft, QStringLiteral("Folvio 300 dpi"));
    }
};

class PageWithShapes
{
public:
    PageWithShapes()
    {
        page.setFrame(QRectF(0, 0, 595 + 144, 842 + 24));
        page.setNonPrintableInsets(MVXEdgeInsets{-3, -3, -3, -3});
        auto *clip = new MVXCanvasNode;
        page.addChildNode(clip);
        clip->setFrame(QRectF(72, 12, 595, 842));
        // Equal to the frame's origin, so the clip's inner coordinates coincide with the page's: a
        // child at (100.4, 80.6) lies at that same point on the page.
        clip->setBoundsOrigin(QPointF(72, 12));
        clip->setClipsChildren(true);
        shapes = new ShapesNode;
        clip->addChildNode(shapes);
        shapes->setFrame(QRectF(100.4, 80.6, 170, 290));
        shapes->setFrameRotation(17.0);
        auto *overhanging = new ShapesNode; // reaches past the paper's right edge: clipped
        clip->addChildNode(overhanging);
        overhanging->setFrame(QRectF(560, 600, 170, 290));
        auto *hidden = new ShapesNode;
        clip->addChildNode(hidden);
        hidden->setFrame(QRectF(72, 12, 170, 290));
        hidden->setVisible(false);
    }

    MVXPageView page;
    // Kept so that the test can map a point of the turned node to a pixel.
    ShapesNode *shapes = nullptr;
};

} // namespace

TEST(MVXSubtreeRenderer, BandsConcatenatedEqualTheOneShotRenderBitForBit)
{
    PageWithShapes fixture;
    const QRectF region = fixture.page.paperRect();
    const MVXRenderContext print{MVXRenderTarget::Print};
    constexpr double dpi = 300.0;
    constexpr int bandRows = 64;
    const QImage whole = MVXSubtreeRenderer::renderImage(fixture.page, region, dpi, print);
    // 595 × 300 / 72 is 2479.17 and 842 × 300 / 72 is 3508.33.
    ASSERT_EQ(whole.size(), QSize(2480, 3509)); // 595 × 842 points, rounded up
    const int bands = MVXSubtreeRenderer::bandCount(region, dpi, bandRows);
    // Rounds up: 3572 / 64 gives 55 bands, 54 full ones and a last one of 3509 - 3456 = 53 rows.
    ASSERT_EQ(bands, (3509 + 63) / 64);
    int row = 0;
    for (int k = 0; k < bands; ++k) {
        const QImage band = MVXSubtreeRenderer::renderBand(fixture.page, region, dpi, k, bandRows, print);
        // Must hold before the rows are compared: memcmp reads the band's line length from both
        // images.
        ASSERT_EQ(band.width(), whole.width());
        ASSERT_EQ(band.height(), std::min(bandRows, whole.height() - row)) << "band " << k;
        // y restarts in each band while row runs on through the whole image, so a missing or
        // repeated row shows up as a mismatch.
        for (int y = 0; y < band.height(); ++y, ++row)
            ASSERT_EQ(std::memcmp(band.constScanLine(y), whole.constScanLine(row), size_t(band.bytesPerLine())), 0)
                << "band " << k << " row " << y;
    }
    EXPECT_EQ(row, whole.height());
    // Valid indices end at bands - 1; one past it yields a null image.
    EXPECT_TRUE(MVXSubtreeRenderer::renderBand(fixture.page, region, dpi, bands, bandRows, print).isNull());

    // The render holds the shapes: not a blank page.
    const QPointF inside = (fixture.shapes->mapToItem(&fixture.page, QPointF(60, 60)) - region.topLeft()) * (dpi / 72.0);
    // Two blank renders would also match byte for byte. The point (60, 60) lies inside the filled
    // ellipse, whose box spans 3.3 to 154 across and 5.1 to 103 down; taking off the region's
    // origin and scaling by 300 / 72 turns it into an image pixel.
    EXPECT_NE(whole.pixel(inside.toPoint()), qRgb(255, 255, 255));
}

TEST(MVXSubtreeRenderer, BandTransformIsTheOneShotTransformMovedByWholeRows)
{
    const QRectF region(72, 12, 595, 842);
    const QTransform zero = MVXSubtreeRenderer::bandTransform(region, 300.0, 0, 64);
    const QTransform third = MVXSubtreeRenderer::bandTransform(region, 300.0, 3, 64, 5);
    EXPECT_EQ(zero.map(region.topLeft()), QPointF(0, 0));
    // Band 3 starts at row 3 × 64 = 192, and the last argument moves the picture 5 pixels to the
    // left.
    EXPECT_EQ(third.map(QPointF(100, 50)), zero.map(QPointF(100, 50)) - QPointF(5, 192));
    // A region without width, or with an infinite height, gives an empty size rather than a huge
    // image.
    EXPECT_TRUE(MVXSubtreeRenderer::deviceSize(QRectF(0, 0, 0, 10), 300.0).isEmpty());
    EXPECT_TRUE(MVXSubtreeRenderer::deviceSize(QRectF(0, 0, 10, qInf()), 300.0).isEmpty());
}
