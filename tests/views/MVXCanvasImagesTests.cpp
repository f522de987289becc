#include "views/MVXCanvasImages.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRectF kPaper(0, 0, 200, 300);

// The paper and its shadow at `world` on a grey canvas of `size`, as the page
// view paints them, optionally clipped to `clip` (device pixels).
QImage paintedPaper(const QSize &size, const QTransform &world, const QRect &clip = {})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setWorldTransform(world);
    MVXCanvasImages::drawShadow(painter, kPaper);
    painter.fillRect(kPaper, Qt::white);
    return image;
}

int largestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The largest difference of a channel between `a` and `b` at pixel `(x, y)`
// of `a` and `at(x, y)` of `b`.
template<typename At>
int largestDifference(const QImage &a, const QImage &b, At at)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            worst = std::max(worst, largestChannelDifference(a.pixel(x, y), b.pixel(at(x, y))));
    return worst;
}

struct ShadowCase
{
    const char *name;
    double scale;
    QPointF at; // device pixels of the paper's top left corner
};

const ShadowCase kShadowCases[] = {
    {"actualSize", 1.0, {20, 15}},
    {"fitBetweenPixels", 0.37, {10.3, 7.6}},
    {"zoomedIn", 2.5, {33.75, 34.2}},
};

} // namespace

// The shadow is the same whichever way it is painted: turned a quarter (where
// its slices are scaled one by one), scrolled by whole pixels, or a part
// exposed at a time, and it shows below the paper.
TEST(MVXCanvasImages, PaperShadowLooksTheSameHoweverThePageIsPainted)
{
    for (const ShadowCase &c : kShadowCases) {
        SCOPED_TRACE(c.name);
        const QTransform world = QTransform::fromTranslate(c.at.x(), c.at.y()).scale(c.scale, c.scale);
        const QRectF device = world.mapRect(kPaper);
        const QSize size(int(device.right() + 40 * c.scale) + 2, int(device.bottom() + 40 * c.scale) + 2);
        const QImage upright = paintedPaper(size, world);

        const QPoint below(int(device.center().x()), int(device.bottom() + 4 * c.scale));
        EXPECT_LT(qGray(upright.pixel(below)), 120) << "no shadow below the paper";
        EXPECT_EQ(upright.pixel(0, 0), QColor(128, 128, 128).rgb()) << "shadow beyond its extent";

        // A quarter turn clockwise: device (x, y) goes to (height − y, x).
        const QImage turned =
            paintedPaper(size.transposed(), world * QTransform(0, 1, -1, 0, size.height(), 0));
        EXPECT_LE(largestDifference(upright, turned, [&](int x, int y) { return QPoint(size.height() - 1 - y, x); }),
                  2);

        const QPoint scroll(7, 3);
        const QImage scrolled = paintedPaper(size + QSize(scroll.x(), scroll.y()),
                                             world * QTransform::fromTranslate(scroll.x(), scroll.y()));
        EXPECT_EQ(largestDifference(upright, scrolled, [&](int x, int y) { return QPoint(x, y) + scroll; }), 0);

        const QRect part(size.width() / 3, size.height() / 2, size.width() / 2, size.height() / 2);
        const QImage exposed = paintedPaper(size, world, part).copy(part);
        EXPECT_EQ(largestDifference(exposed, upright, [&](int x, int y) { return QPoint(x, y) + part.topLeft(); }),
                  0);
    }
}
