/*
 * Paints a circular progress view into an image and compares chosen pixels with expected fill
 * patterns, then checks the step limits the view reports. In the drawing test a fresh view gets
 * its values, render() paints it, probe() finds a pixel by radius and clock position, and sample()
 * turns four such pixels into a string such as "x...". The outer ring shows progress within the
 * current step, the pie inside it progress towards the overall maximum, so one value can fill them
 * differently.
 */
#include "media/window/DHCircularProgressView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QColor kStep = QColor::fromRgbF(0.128f, 0.569f, 0.983f);
const QColor kOverall = QColor::fromRgbF(0.135f, 0.128f, 0.248f);
const QColor kGround = Qt::white;

// The margin of four levels per channel absorbs the rounding of the float colours and slight
// blending at edges. Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 && std::abs(a.blue() - b.blue()) <= 4;
}

// The view drawn over white in a 36 × 48 image: the figure sits in the
// lower 36 rows.
QImage render(DHCircularProgressView &view)
{
    view.resize(36, 48);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    // Empty flags leave out DrawWindowBackground, which render() would use by default, so pixels
    // the view does not paint itself keep the white of the image.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pixel at `radius` from the figure's centre, `clock` hours clockwise from 12.
QColor probe(const QImage &image, double radius, double clock)
{
    // Hour 3 gives a quarter turn, where the sine is 1 and the point lies to the right. The cosine
    // is subtracted because image rows grow downwards. Hour 1.5 at radius 16 is 11.3 right and
    // 11.3 up, which rounds to pixel (29, 19).
    const double angle = clock / 12.0 * 2.0 * M_PI;
    const QPointF centre(18.0, 12.0 + 18.0);
    return image.pixelColor(QPointF(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)).toPoint());
}

// "x" where the ring (or pie) is filled, "." where not, at 1:30, 4:30, 7:30 and 10:30.
QString sample(const QImage &image, double radius, const QColor &fill)
{
    QString marks;
    // These hours are the middles of the four quarters, so a fill that ends on a quarter stays 45
    // degrees away from the probes.
    for (const double clock : {1.5, 4.5, 7.5, 10.5})
        marks += near(probe(image, radius, clock), fill) ? u'x' : u'.';
    return marks;
}

TEST(DHCircularProgressView, PiesShowTheOverallAndTheStepFractionClockwiseFromTwelve)
{
    struct Case
    {
        const char *name;
        std::function<void(DHCircularProgressView &)> set;
        const char *ring;
        const char *pie;
    };
    const Case cases[] = {
        {"new view", [](DHCircularProgressView &) {}, "xxxx", "xxxx"},
        {"a quarter",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setCurrentValue(0.25);
         },
         "x...", "x..."},
        {"nothing", [](DHCircularProgressView &view) { view.setMaxValue(1.0); }, "....", "...."},
        {"increment past the end",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setCurrentValue(0.5);
             view.incrementBy(0.8);
         },
         "xxxx", "xxxx"},
        {"within the second step",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setIncrementalSteps({0.5, 1.0});
             // The ring covers only the second step: (0.75 - 0.5) / (1.0 - 0.5) is half a turn.
             // The pie covers 0.75 of 1.0, three quarters.
             view.setCurrentValue(0.75);
         },
         "xx..", "xxx."},
        {"at the end of the first step",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setIncrementalSteps({0.5, 1.0});
             // A value equal to a step's limit still belongs to the step it completes, so the ring
             // is full here and not empty at the start of the next step.
             view.setCurrentValue(0.5);
         },
         "xxxx", "xx.."},
        {"beyond the end",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setCurrentValue(1.2);
         },
         "xxxx", "xxxx"},
        {"zero maximum", [](DHCircularProgressView &view) { view.setCurrentValue(0.5); }, "xxxx", "xxxx"},
        {"below zero",
         [](DHCircularProgressView &view) {
             view.setMaxValue(1.0);
             view.setCurrentValue(-0.5);
         },
         "....", "...."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DHCircularProgressView view;
        c.set(view);
        const QImage image = render(view);
        EXPECT_EQ(sample(image, 16.0, kStep), QString::fromLatin1(c.ring));
        EXPECT_EQ(sample(image, 12.0, kOverall), QString::fromLatin1(c.pie));
        // Where the ring is empty the view's ground shows; where the pie is, the separator.
        for (const double clock : {1.5, 4.5, 7.5, 10.5}) {
            // A "." from sample() only says that the pixel is not the fill colour. These checks
            // also fix which colour it has instead.
            const QColor ring = probe(image, 16.0, clock);
            EXPECT_TRUE(near(ring, kStep) || near(ring, kGround)) << clock;
            const QColor pie = probe(image, 12.0, clock);
            EXPECT_TRUE(near(pie, kOverall) || near(pie, view.palette().color(QPalette::Window))) << clock;
        }
        // The core is the step colour, with the progress image in its middle.
        EXPECT_TRUE(near(probe(image, 9.0, 8.0), kStep));
        EXPECT_TRUE(near(image.pixelColor(18, 30), Qt::white));
        // Nothing above the figure's square.
        EXPECT_TRUE(near(image.pixelColor(18, 6), kGround));
    }
}

TEST(DHCircularProgressView, StepsAroundTheCurrentValue)
{
    DHCircularProgressView view;
    view.setMaxValue(1.0);
    EXPECT_EQ(view.currentStepMaxValue(), 1.0) << "no steps: the ring ends where the pie does";
    view.setCurrentValue(0.3);
    EXPECT_EQ(view.currentStepMaxValue(), 1.0);
    EXPECT_EQ(view.previousStepMaxValue(), 0.0);
    // The value 0.3 lies between 0.25 and 0.5, and those become the previous and the current
    // limit.
    view.setIncrementalSteps({0.25, 0.5, 0.75});
    EXPECT_EQ(view.currentStepMaxValue(), 0.5);
    EXPECT_EQ(view.previousStepMaxValue(), 0.25);
    // Past the last listed step, 0.75, the maximum value closes the final step.
    view.setCurrentValue(0.9);
    EXPECT_EQ(view.currentStepMaxValue(), 1.0);
    EXPECT_EQ(view.previousStepMaxValue(), 0.75);
}

} // namespace
