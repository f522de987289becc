/*
 * Renders a margin shading view to an image and probes its alpha to learn which margin bands are
 * painted and whether the outline of the printable area is closed at the bottom. For each case a
 * new 600 × 800 point view is built from a shading rectangle and a roll flag, and the pixel
 * helpers turn points into image positions.
 */
#include "views/MVXMarginShadingView.h"

#include "scene/MVXSubtreeRenderer.h"

#include <gtest/gtest.h>

namespace {

// Rendered at 4 pixels a point so that the half-point outline is visible.
constexpr double dpi = 288.0;
// Must equal dpi / 72, here 288 / 72 = 4, or the probes miss their places.
constexpr double scale = 4.0;

QImage render(const QRectF &shading, bool roll)
{
    MVXMarginShadingView view;
    view.setFrame(QRectF(0, 0, 600, 800));
    view.setShadingRect(shading);
    view.setIsRollPaper(roll);
    return MVXSubtreeRenderer::renderImage(view, view.bounds(), dpi, MVXRenderContext{MVXRenderTarget::Screen});
}

int alphaAt(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(int(x * scale), int(y * scale)));
}

bool anyOpaque(const QImage &image, const QRectF &rect)
{
    // Bounds are truncated and the end is exclusive: y 799.6 to 800 gives rows 3198 and 3199, the
    // last two of the image.
    for (int y = int(rect.top() * scale); y < int(rect.bottom() * scale); ++y)
        for (int x = int(rect.left() * scale); x < int(rect.right() * scale); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(MVXMarginShadingView, ShadesTheMarginsAndOutlinesThePrintableArea)
{
    struct Case
    {
        const char *name;
        QRectF shading;
        bool roll;
        bool shaded;          // left, top and right bands
        bool bottomBand;
        bool bottomOutline;   // the outline's bottom edge
    } const cases[] = {
        {"zero rectangle: nothing at all", QRectF(), false, false, false, false},
        {"sheet: four bands and a closed outline", {20, 30, 560, 740}, false, true, true, true},
        {"roll: no bottom band, open outline", {20, 30, 560, 740}, true, true, false, false},
        {"half a point from the bottom: open outline over a thin band", {20, 30, 560, 769.5}, false, true, true,
         false},
        {"one point from the bottom: closed outline", {20, 30, 560, 769}, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(c.shading, c.roll);
        EXPECT_EQ(anyOpaque(image, QRectF(2, 300, 10, 10)), c.shaded);   // left band
        EXPECT_EQ(anyOpaque(image, QRectF(300, 5, 10, 10)), c.shaded);   // top band
        EXPECT_EQ(anyOpaque(image, QRectF(585, 300, 10, 10)), c.shaded); // right band
        EXPECT_EQ(anyOpaque(image, QRectF(300, 799.6, 10, 0.4)), c.bottomBand);
        EXPECT_EQ(alphaAt(image, 300, 300), 0); // the printable area stays clear
        // A null rectangle has no outline, so the check of the top edge below would fail for it.
        if (!c.shading.isNull()) {
            // Just inside the bottom edge, above any band.
            EXPECT_EQ(alphaAt(image, 300, c.shading.bottom() - 0.2) > 0, c.bottomOutline);
            EXPECT_GT(alphaAt(image, 300, 30), 0); // top edge of the outline
        }
    }
}
