#include "views/MVXCanvasImages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <vector>

namespace {

constexpr int shadowBlur = 6;
// The nine-patch: a corner of the blur on each side of a small solid middle.
constexpr int shadowMargin = 2 * shadowBlur;
constexpr int shadowMiddle = 8;

QImage diagonalTile(const QColor &background, const QColor &line)
{
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    tile.fill(background);
    QPainter painter(&tile);
    painter.setPen(QPen(line, 1.0));
    painter.drawLine(QPointF(-1, 9), QPointF(9, -1));
    painter.drawLine(QPointF(-1, 1), QPointF(1, -1));
    painter.drawLine(QPointF(7, 9), QPointF(9, 7));
    return tile;
}

// Three box blurs approximate a Gaussian of the shadow's radius.
void boxBlurAlpha(std::vector<float> &alpha, int width, int height, int radius)
{
    std::vector<float> scratch(alpha.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    sum += alpha[y * width + std::clamp(x + k, 0, width - 1)];
                scratch[y * width + x] = sum / float(2 * radius + 1);
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    sum += scratch[std::clamp(y + k, 0, height - 1) * width + x];
                alpha[y * width + x] = sum / float(2 * radius + 1);
            }
        }
    }
}

QImage makeShadow()
{
    const int side = 2 * shadowMargin + shadowMiddle;
    std::vector<float> alpha(side * side, 0.0f);
    // The solid middle stands for a page much larger than the blur.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (x >= shadowMargin && x < side - shadowMargin && y >= shadowMargin && y < side - shadowMargin)
                alpha[y * side + x] = 1.0f;
    boxBlurAlpha(alpha, side, side, shadowBlur / 3);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = int(std::lround(alpha[y * side + x] * 255.0f * 0.45f));
            image.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    }
    return image;
}

QImage makePaperEdge()
{
    QImage edge(64, 10, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    QPainter painter(&edge);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(0, 0);
    // A torn edge: teeth of different depths that repeat every 64 points.
    const int depths[] = {6, 3, 8, 4, 7, 2, 9, 5};
    for (int i = 0; i < 8; ++i)
        path.lineTo(i * 8 + 4, depths[i]);
    path.lineTo(64, 0);
    path.closeSubpath();
    painter.fillPath(path, Qt::white);
    return edge;
}

QImage makeGuideIcon(const std::function<void(QPainter &)> &draw)
{
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return icon;
}

} // namespace

const QImage &MVXCanvasImages::cutter()
{
    static const QImage icon = makeGuideIcon([](QPainter &painter) {
        // Two crossed blades over two finger rings, pointing at the cut line.
        painter.setPen(QPen(QColor(60, 60, 60), 1.5));
        painter.drawLine(QPointF(4, 6), QPointF(15, 13));
        painter.drawLine(QPointF(4, 13), QPointF(15, 6));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(3.5, 5), 2.5, 2.5);
        painter.drawEllipse(QPointF(3.5, 13), 2.5, 2.5);
    });
    return icon;
}

const QImage &MVXCanvasImages::addCutMark()
{
    static const QImage icon = makeGuideIcon([](QPainter &painter) {
        painter.setPen(QPen(QColor(40, 110, 40), 1.0));
        painter.setBrush(QColor(90, 180, 90));
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.setPen(QPen(Qt::white, 2.0));
        painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    });
    return icon;
}

const QImage &MVXCanvasImages::hatching()
{
    static const QImage tile = diagonalTile(Qt::white, QColor(190, 190, 190));
    return tile;
}

const QImage &MVXCanvasImages::overhang()
{
    static const QImage tile = diagonalTile(QColor(255, 200, 200, 90), QColor(220, 90, 90, 160));
    return tile;
}

const QImage &MVXCanvasImages::paperEdge()
{
    static const QImage edge = makePaperEdge();
    return edge;
}

double MVXCanvasImages::shadowExtent(double offsetY)
{
    return offsetY + shadowMargin;
}

namespace {

// The slices of the nine-patch `shadow` over `target` (the shadow's extent
// around the paper `rect`), drawn in `painter`'s coordinates.
void drawShadowSlices(QPainter &painter, const QImage &shadow, const QRectF &rect, const QRectF &target)
{
    const double m = shadowMargin;
    const double s = shadow.width();
    const double xs[] = {target.left(), target.left() + m, target.right() - m, target.right()};
    const double ys[] = {target.top(), target.top() + m, target.bottom() - m, target.bottom()};
    const double us[] = {0.0, m, s - m, s};
    // Only what the exposed area shows: a page at fit is the size of the
    // window, and each paint of a small region would otherwise scale all of it.
    const QRectF exposed = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QRectF to(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            QRectF from(QPointF(us[col], us[row]), QPointF(us[col + 1], us[row + 1]));
            // The middle lies under the opaque paper but for the strip the
            // offset uncovers: only that strip, and its share of the slice, is drawn.
            if (row == 1 && col == 1 && rect.bottom() > to.top() && to.height() > 0) {
                const double hidden = std::min(rect.bottom(), to.bottom()) - to.top();
                from.setTop(from.top() + hidden / to.height() * from.height());
                to.setTop(to.top() + hidden);
            }
            if (!(to.width() > 0 && to.height() > 0) || (!exposed.isNull() && !to.intersects(exposed)))
                continue;
            painter.drawImage(to, shadow, from);
        }
    }
}

// The shadow of one paper size at one scale and sub-pixel position, as four
// strips in device pixels around the paper (top, bottom with the strip the
// offset uncovers, left, right): drawn once, then copied at every paint
// instead of scaling its slices again.
struct ShadowStrips
{
    QSizeF paper;
    double offsetY = 0.0;
    QTransform scaleAndFraction; // the world transform less its whole device pixels
    bool smooth = false;
    std::array<QImage, 4> images;
    std::array<QPoint, 4> at; // from the device pixel the shadow starts in
};

// Strips are kept for a few paper sizes (the sections of a document); past a
// page this large at this zoom the scaled slices are drawn directly.
constexpr qsizetype kShadowStripsKept = 4;
constexpr double kMaxShadowStripPixels = 4.0 * 1024 * 1024;
// Rows copied at once: the raster engine shares longer copies out among
// threads, which costs more than copying strips this thin.
constexpr int kShadowRowsAtOnce = 64;

ShadowStrips makeShadowStrips(const QImage &shadow, const QRectF &rect, const QRectF &target,
                              const QTransform &scaleAndFraction, bool smooth)
{
    ShadowStrips strips;
    strips.paper = rect.size();
    strips.scaleAndFraction = scaleAndFraction;
    strips.smooth = smooth;
    // Device pixels from the one the shadow starts in: the paper's sides and
    // the shadow's edges, rounded so that the strips neither overlap nor
    // leave a gap, and what lies between them is under the paper.
    const QRectF device = scaleAndFraction.mapRect(target);
    const QRectF paper = scaleAndFraction.mapRect(rect);
    const int width = int(std::ceil(device.right()));
    const int height = int(std::ceil(device.bottom()));
    const int left = std::clamp(int(std::ceil(paper.left())), 0, width);
    const int right = std::clamp(int(std::floor(paper.right())), left, width);
    const int top = std::clamp(int(std::ceil(paper.top())), 0, height);
    const int bottom = std::clamp(int(std::floor(paper.bottom())), top, height);
    const QRect parts[] = {QRect(0, 0, width, top), QRect(0, bottom, width, height - bottom),
                           QRect(0, top, left, bottom - top), QRect(right, top, width - right, bottom - top)};
    for (size_t i = 0; i < std::size(parts); ++i) {
        const QRect &part = parts[i];
        strips.at[i] = part.topLeft();
        if (part.isEmpty())
            continue;
        QImage image(part.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.setTransform(scaleAndFraction * QTransform::fromTranslate(-part.left(), -part.top()));
        drawShadowSlices(painter, shadow, rect, target);
        painter.end();
        strips.images[i] = std::move(image);
    }
    return strips;
}

} // namespace

void MVXCanvasImages::drawShadow(QPainter &painter, const QRectF &rect, double offsetY)
{
    static const QImage shadow = makeShadow();
    static std::vector<ShadowStrips> kept;
    const QRectF target = rect.translated(0.0, offsetY).adjusted(-shadowMargin, -shadowMargin, shadowMargin,
                                                                 shadowMargin);
    const QTransform world = painter.worldTransform();
    const QRectF device = world.mapRect(target);
    const double stripPixels = 2.0 * (device.width() + device.height()) * shadowExtent(offsetY)
                             * std::max(std::abs(world.m11()), std::abs(world.m22()));
    // A turned view, or strips too large to keep: slice by slice.
    if (world.type() > QTransform::TxScale || !(stripPixels <= kMaxShadowStripPixels)) {
        drawShadowSlices(painter, shadow, rect, target);
        return;
    }

    // The strips depend on the transform only through its scale and where the
    // shadow starts within a device pixel.
    const QPointF start(std::floor(device.left()), std::floor(device.top()));
    const QTransform scaleAndFraction = world * QTransform::fromTranslate(-start.x(), -start.y());
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const auto sameStart = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    auto found = std::find_if(kept.begin(), kept.end(), [&](const ShadowStrips &strips) {
        const QTransform &t = strips.scaleAndFraction;
        return strips.paper == rect.size() && strips.offsetY == offsetY && strips.smooth == smooth
            && t.m11() == scaleAndFraction.m11() && t.m22() == scaleAndFraction.m22()
            && sameStart(t.dx(), scaleAndFraction.dx()) && sameStart(t.dy(), scaleAndFraction.dy());
    });
    if (found == kept.end()) {
        if (qsizetype(kept.size()) == kShadowStripsKept)
            kept.erase(kept.begin());
        ShadowStrips strips = makeShadowStrips(shadow, rect, target, scaleAndFraction, smooth);
        strips.offsetY = offsetY;
        kept.push_back(std::move(strips));
        found = kept.end() - 1;
    }

    painter.save();
    painter.setWorldTransform(QTransform());
    for (size_t i = 0; i < found->images.size(); ++i) {
        const QImage &image = found->images[i];
        for (int row = 0; row < image.height(); row += kShadowRowsAtOnce)
            painter.drawImage(start.toPoint() + found->at[i] + QPoint(0, row), image,
                              QRect(0, row, image.width(), std::min(kShadowRowsAtOnce, image.height() - row)));
    }
    painter.restore();
}

namespace {

// The paper and its shadow over the backdrop, in device pixels from the one
// the shadow starts in, for one paper size, scale and sub-pixel position.
struct PaperCopy
{
    QSizeF paper;
    double offsetY = 0.0;
    QTransform scaleAndFraction; // the world transform less its whole device pixels
    QPainter::RenderHints hints;
    QRgb backdrop = 0;
    QImage image;
};

// Copies are kept for the pages in view (each lies at its own fraction of a
// pixel), up to this many pixels in all; a page larger than a share of them
// (zoomed in) is drawn directly.
constexpr qsizetype kPaperPixelsKept = 2 * 1024 * 1024;
constexpr qsizetype kMaxPaperCopyPixels = kPaperPixelsKept / 4;
// Rows copied at once: the raster engine shares longer copies out among
// threads, which costs more than copying a page's rows (see drawShadow()).
constexpr int kPaperRowsAtOnce = 64;

void drawPaperDirectly(QPainter &painter, const QRectF &rect, double offsetY)
{
    MVXCanvasImages::drawShadow(painter, rect, offsetY);
    painter.fillRect(rect, Qt::white);
}

} // namespace

void MVXCanvasImages::drawPaper(QPainter &painter, const QRectF &rect, const QColor &backdrop, double offsetY)
{
    static std::vector<PaperCopy> kept; // the most recently used last
    const QRectF target = rect.translated(0.0, offsetY).adjusted(-shadowMargin, -shadowMargin, shadowMargin,
                                                                 shadowMargin);
    const QTransform world = painter.worldTransform();
    const QPaintDevice *device = painter.device();
    // Only where the copy equals the direct drawing: an opaque backdrop alone
    // under it, drawn as it is, on whole device pixels of the world.
    const bool copied = backdrop.isValid() && backdrop.alpha() == 255 && world.type() <= QTransform::TxScale
                        && device && device->devicePixelRatio() == 1.0 && painter.opacity() == 1.0
                        && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QRectF pixels = world.mapRect(target);
    if (!copied || !(pixels.width() * pixels.height() <= double(kMaxPaperCopyPixels))) {
        drawPaperDirectly(painter, rect, offsetY);
        return;
    }

    const QPointF start(std::floor(pixels.left()), std::floor(pixels.top()));
    const QTransform scaleAndFraction = world * QTransform::fromTranslate(-start.x(), -start.y());
    const QPainter::RenderHints hints =
        painter.renderHints() & (QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const auto sameStart = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    auto found = std::find_if(kept.begin(), kept.end(), [&](const PaperCopy &copy) {
        const QTransform &t = copy.scaleAndFraction;
        return copy.paper == rect.size() && copy.offsetY == offsetY && copy.hints == hints
            && copy.backdrop == backdrop.rgba() && t.m11() == scaleAndFraction.m11()
            && t.m22() == scaleAndFraction.m22() && sameStart(t.dx(), scaleAndFraction.dx())
            && sameStart(t.dy(), scaleAndFraction.dy());
    });
    if (found == kept.end()) {
        PaperCopy copy{rect.size(), offsetY, scaleAndFraction, hints, backdrop.rgba(), QImage()};
        const QSize size(int(std::ceil(pixels.right()) - start.x()), int(std::ceil(pixels.bottom()) - start.y()));
        copy.image = QImage(size, QImage::Format_RGB32);
        copy.image.fill(backdrop);
        QPainter drawing(&copy.image);
        drawing.setRenderHints(hints);
        drawing.setWorldTransform(scaleAndFraction);
        drawPaperDirectly(drawing, rect, offsetY);
        drawing.end();
        qsizetype total = copy.image.width() * copy.image.height();
        for (const PaperCopy &each : kept)
            total += each.image.width() * each.image.height();
        for (auto oldest = kept.begin(); total > kPaperPixelsKept && oldest != kept.end();) {
            total -= oldest->image.width() * oldest->image.height();
            oldest = kept.erase(oldest);
        }
        kept.push_back(std::move(copy));
        found = kept.end() - 1;
    } else if (found != kept.end() - 1) {
        std::rotate(found, found + 1, kept.end());
        found = kept.end() - 1;
    }

    painter.save();
    painter.setWorldTransform(QTransform());
    const QImage &image = found->image;
    for (int row = 0; row < image.height(); row += kPaperRowsAtOnce)
        painter.drawImage(start.toPoint() + QPoint(0, row), image,
                          QRect(0, row, image.width(), std::min(kPaperRowsAtOnce, image.height() - row)));
    painter.restore();
}
