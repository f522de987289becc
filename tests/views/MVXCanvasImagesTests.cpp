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

// An image with room for the paper at `device` (pixels) and its shadow.
QSize roomForShadow(const QRectF &device, double scale)
{
    return QSize(int(device.right() + 40 * scale) + 2, int(device.bottom() + 40 * scale) + 2);
}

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
        const QSize size = roomForShadow(device, c.scale);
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

namespace {

const QColor kBackdrop(128, 128, 128);

// The paper and its shadow as a page on screen paints them, on the canvas's
// backdrop: copied (drawPaper) or drawn directly (the shadow, then the white
// paper), antialiased and smoothly scaled as the canvas view paints.
QImage screenPaper(bool copied, const QSize &size, const QTransform &world, QImage::Format format,
                   qreal pixelRatio = 1.0, const QRect &clip = {})
{
    QImage image(size, format);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(kBackdrop);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!clip.isNull())
        painter.setClipRect(clip);
    painter.setWorldTransform(world);
    if (copied) {
        MVXCanvasImages::drawPaper(painter, kPaper, kBackdrop);
    } else {
        MVXCanvasImages::drawShadow(painter, kPaper);
        painter.fillRect(kPaper, Qt::white);
    }
    return image;
}

} // namespace

// The paper copied from its bitmap over the backdrop is the paper drawn
// directly, pixel for pixel: at each zoom and position between pixels, into
// either kind of window bitmap, a part exposed at a time, copied again from
// the bitmap kept, turned, and on a high-density device.
TEST(MVXCanvasImages, PaperCopiedOverTheBackdropIsThePaperDrawnDirectly)
{
    for (const ShadowCase &c : kShadowCases) {
        SCOPED_TRACE(c.name);
        const QTransform world = QTransform::fromTranslate(c.at.x(), c.at.y()).scale(c.scale, c.scale);
        const QRectF paper = world.mapRect(kPaper);
        const QSize room = roomForShadow(paper, c.scale);
        const auto expectSame = [&](const QImage &direct, const QImage &copied) {
            EXPECT_EQ(largestDifference(direct, copied, [](int x, int y) { return QPoint(x, y); }), 0);
        };
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            SCOPED_TRACE(int(format));
            const QImage direct = screenPaper(false, room, world, format);
            expectSame(direct, screenPaper(true, room, world, format));
            expectSame(direct, screenPaper(true, room, world, format));
            const QRect part(room.width() / 3, room.height() / 2, room.width() / 2, room.height() / 2);
            expectSame(screenPaper(false, room, world, format, 1.0, part),
                       screenPaper(true, room, world, format, 1.0, part));

            // The paper's corner is white, the backdrop beyond the shadow and
            // the shadow darker below the paper.
            const QPoint corner = paper.topLeft().toPoint() + QPoint(1, 1);
            EXPECT_EQ(direct.pixelColor(corner), QColor(Qt::white));
            EXPECT_EQ(direct.pixelColor(0, 0), kBackdrop);
            EXPECT_LT(qGray(direct.pixel(int(paper.center().x()), int(paper.bottom() + 4 * c.scale))), 120);
        }
        const QTransform turned = world * QTransform(0, 1, -1, 0, room.height(), 0);
        expectSame(screenPaper(false, room.transposed(), turned, QImage::Format_ARGB32_Premultiplied),
                   screenPaper(true, room.transposed(), turned, QImage::Format_ARGB32_Premultiplied));
        expectSame(screenPaper(false, room * 2, world, QImage::Format_ARGB32_Premultiplied, 2.0),
                   screenPaper(true, room * 2, world, QImage::Format_ARGB32_Premultiplied, 2.0));
    }
}
