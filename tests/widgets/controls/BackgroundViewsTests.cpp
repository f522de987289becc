/*
 * Checks what four background views paint by drawing them into images and reading single pixels.
 * Except for the gradient view, the image starts out filled with one known colour, so a pixel
 * shows whether the view left it alone, covered it or blended with it. A view is set up through
 * its setters first and drawn afterwards, and is drawn again after a change because a picture
 * already taken does not follow it.
 */
#include "widgets/controls/MVXBorderedView.h"
#include "widgets/controls/MVXFlippedView.h"
#include "widgets/controls/MVXGradientBackgroundView.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXTexturedBackgroundView.h"

#include "Probes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QColor under(10, 200, 30);

// Blends a translucent colour over an opaque one, channel by channel, as top * a + bottom * (1 -
// a). With a = 0.3, a top green of 0 over a bottom green of 200 gives 140. The bottom's own alpha
// is not looked at, so it has to be opaque; the result is opaque too.
QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    const auto mix = [&](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

} // namespace

TEST(BackgroundViewsTest, ViewsWithoutColoursLeaveWhatIsBehindThem)
{
    const std::function<std::unique_ptr<QWidget>()> bare[] = {
        [] { return std::make_unique<MVXTexturedBackgroundView>(); },
        [] { return std::make_unique<MVXFlippedView>(); },
    };
    for (const auto &make : bare) {
        const std::unique_ptr<QWidget> view = make();
        SCOPED_TRACE(view->metaObject()->className());
        view->resize(40, 30);
        const QImage image = Probes::renderedOver(*view, under);
        // Two opposite corners and the middle: a stray frame would show at the corners, a stray
        // fill in the middle.
        for (const QPoint p : {QPoint(0, 0), QPoint(20, 15), QPoint(39, 29)})
            EXPECT_EQ(image.pixel(p), under.rgba());
    }
}

TEST(BackgroundViewsTest, ATexturedViewTilesItsPatternOverItsColour)
{
    MVXTexturedBackgroundView view;
    view.resize(60, 40);
    const QColor plain(120, 60, 200);
    view.setBackgroundColor(plain);
    EXPECT_EQ(Probes::renderedOver(view, under).pixel(30, 20), plain.rgba());

    view.setTextureImageName(QStringLiteral("stepper-down"));
    const QImage &tile = MVXNamedImages::image(QStringLiteral("stepper-down"));
    const QImage image = Probes::renderedOver(view, under);
    // The second point lies one whole tile to the right and one down, so it matches the first only
    // if the pattern repeats from (0, 0) without gaps.
    for (const QPoint p : {QPoint(2, 6), QPoint(2 + tile.width(), 6 + tile.height())})
        EXPECT_EQ(image.pixel(p), tile.pixel(2, 6)) << "tiled from the view's corner";

    view.setTextureImageName(QStringLiteral("no-such-image"));
    // After an unknown name the getter and the picture disagree: the name is stored, but the old
    // tile is still drawn.
    EXPECT_EQ(view.textureImageName(), QStringLiteral("no-such-image"));
    EXPECT_EQ(Probes::renderedOver(view, under).pixel(2, 6), tile.pixel(2, 6)) << "an unknown name keeps the pattern";
}

TEST(BackgroundViewsTest, AGradientViewShadesFromLightAtTheTopAndFramesWithItsBorderColour)
{
    MVXGradientBackgroundView view;
    view.resize(100, 100);
    QImage image = Probes::rendered(view);
    // 0.851 * 255 is about 217 and 0.7 * 255 about 178.5; the tolerance of 3 covers rounding and
    // the shading within the first and last rows.
    EXPECT_NEAR(Probes::grey(image.pixel(50, 0)), 216, 3) << "0.851 white";
    EXPECT_NEAR(Probes::grey(image.pixel(50, 99)), 179, 3) << "0.7 white";
    EXPECT_EQ(image.pixel(10, 40), image.pixel(90, 40)) << "level across";

    const QColor border(200, 0, 0);
    view.setBorderColor(border);
    view.setGradientDegree(0.0);
    image = Probes::rendered(view);
    EXPECT_EQ(image.pixel(0, 50), border.rgba());
    EXPECT_EQ(image.pixel(99, 50), border.rgba());
    // Columns 2 and 97 stay clear of the border, which takes columns 0 and 99.
    EXPECT_GT(Probes::grey(image.pixel(2, 50)), Probes::grey(image.pixel(97, 50))) << "0 degrees: left to right";
}

TEST(BackgroundViewsTest, ABorderedViewIsTranslucentBlueWithAStrongerBorder)
{
    MVXBorderedView view;
    view.resize(30, 20);
    const QImage image = Probes::renderedOver(view, under);
    EXPECT_TRUE(Probes::near(image.pixel(15, 10), over(MVXBorderedView::defaultBackgroundColor(), under)));
    // The border lies over the fill.
    const QColor edgeColor =
        over(MVXBorderedView::defaultBorderColor(), over(MVXBorderedView::defaultBackgroundColor(), under));
    // The middles of the four sides, so the result does not depend on how the corners join.
    for (const QPoint edge : {QPoint(0, 10), QPoint(29, 10), QPoint(15, 0), QPoint(15, 19)})
        EXPECT_TRUE(Probes::near(image.pixel(edge), edgeColor));
    EXPECT_NEAR(MVXBorderedView::defaultBackgroundColor().alphaF(), 0.3, 0.01);
    EXPECT_NEAR(MVXBorderedView::defaultBorderColor().alphaF(), 0.9, 0.01);
}

TEST(BackgroundViewsTest, AFlippedViewPaintsItsColoursAtItsNextPaint)
{
    MVXFlippedView view;
    view.resize(30, 20);
    const QColor fill(250, 250, 0);
    const QColor frame(0, 0, 200);
    view.setBackgroundColor(fill);
    view.setBorderColor(frame);
    const QImage image = Probes::renderedOver(view, under);
    EXPECT_EQ(image.pixel(15, 10), fill.rgba());
    EXPECT_EQ(image.pixel(0, 0), frame.rgba());
    EXPECT_EQ(image.pixel(29, 19), frame.rgba());
}
