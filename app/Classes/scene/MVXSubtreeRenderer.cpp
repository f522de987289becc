/*
 * Paints a node tree recursively with a painter, and turns regions of it into images, whole or
 * band by band. renderBand() and renderImage() both end in renderRows(), which sets the transform
 * for its first row and calls render(). Image sizes come from deviceSize(), so a region it refuses
 * gives zero bands and null images. Bands and whole image have to keep sharing this path to stay
 * equal.
 */
#include "scene/MVXSubtreeRenderer.h"

#include "scene/MVXCanvasNode.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pointsPerInch = 72.0;

// Sizes beyond this many pixels per side are refused rather than allocated.
constexpr double maximumDeviceSide = 1 << 20;

} // namespace

void MVXSubtreeRenderer::render(QPainter &painter, const MVXCanvasNode &root, const MVXRenderContext &context)
{
    painter.save();
    renderNode(painter, root, context);
    painter.restore();
}

void MVXSubtreeRenderer::renderNode(QPainter &painter, const MVXCanvasNode &node, const MVXRenderContext &context)
{
    // Whatever paintNode() does to the pen, clip or transform is undone before the children are
    // drawn.
    painter.save();
    const_cast<MVXCanvasNode &>(node).paintNode(painter, context);
    painter.restore();
    const QList<MVXCanvasNode *> children = node.childNodes();
    if (children.isEmpty())
        return;
    // The clip is set once, in the parent's coordinates, for all children; the save and restore
    // around each child undo its transform but keep this clip.
    painter.save();
    if (node.clipsChildren())
        painter.setClipRect(node.bounds(), Qt::IntersectClip);
    for (const MVXCanvasNode *child : children) {
        // Visibility is asked relative to the parent, so a root that is itself hidden still has
        // its children drawn.
        if (!child->isVisibleTo(&node))
            continue;
        painter.save();
        painter.setTransform(child->transform(), true);
        renderNode(painter, *child, context);
        painter.restore();
    }
    painter.restore();
}

QSize MVXSubtreeRenderer::deviceSize(const QRectF &region, double dpi)
{
    const double scale = dpi / pointsPerInch;
    const double width = std::ceil(region.width() * scale);
    const double height = std::ceil(region.height() * scale);
    // The negated test also refuses NaN, which fails every comparison. A region of 595 × 842
    // points at 300 dpi gives 2479.17 × 3508.33 and so 2480 × 3509 pixels.
    if (!(width > 0.0 && height > 0.0 && width <= maximumDeviceSide && height <= maximumDeviceSide))
        return QSize();
    return QSize(int(width), int(height));
}

QTransform MVXSubtreeRenderer::bandTransform(const QRectF &region, double dpi, int bandIndex, int bandRows, int x0)
{
    // Multiplied as doubles, so a large band index cannot overflow an int.
    return rowsTransform(region, dpi, double(bandIndex) * double(bandRows), x0);
}

QTransform MVXSubtreeRenderer::rowsTransform(const QRectF &region, double dpi, double firstRow, int x0)
{
    QTransform transform;
    // QTransform applies the step added last first: region origin, then scale, then row shift.
    // With region top 36, 144 dpi and first row 20, y = 50 becomes 14, then 28, then row 8.
    transform.translate(-double(x0), -firstRow);
    transform.scale(dpi / pointsPerInch, dpi / pointsPerInch);
    transform.translate(-region.left(), -region.top());
    return transform;
}

int MVXSubtreeRenderer::bandCount(const QRectF &region, double dpi, int bandRows)
{
    const QSize size = deviceSize(region, dpi);
    if (size.isEmpty() || bandRows <= 0)
        return 0;
    // Rounds up: 3509 rows in bands of 512 give 7 bands, the last with 437 rows.
    return (size.height() + bandRows - 1) / bandRows;
}

QImage MVXSubtreeRenderer::renderBand(const MVXCanvasNode &root, const QRectF &region, double dpi, int bandIndex,
                                      int bandRows, const MVXRenderContext &context, QImage::Format format,
                                      Qt::GlobalColor background)
{
    const QSize size = deviceSize(region, dpi);
    if (size.isEmpty() || bandRows <= 0 || bandIndex < 0 || bandIndex >= bandCount(region, dpi, bandRows))
        return QImage();
    // The index is below bandCount() here, so the first row lies inside the image height and at
    // least one row is left for the band.
    const int firstRow = bandIndex * bandRows;
    return renderRows(root, region, dpi, firstRow, std::min(bandRows, size.height() - firstRow), context, format,
                      background);
}

QImage MVXSubtreeRenderer::renderImage(const MVXCanvasNode &root, const QRectF &region, double dpi,
                                       const MVXRenderContext &context, QImage::Format format,
                                       Qt::GlobalColor background)
{
    const QSize size = deviceSize(region, dpi);
    if (size.isEmpty())
        return QImage();
    return renderRows(root, region, dpi, 0, size.height(), context, format, background);
}

QImage MVXSubtreeRenderer::renderRows(const MVXCanvasNode &root, const QRectF &region, double dpi, int firstRow,
                                      int rows, const MVXRenderContext &context, QImage::Format format,
                                      Qt::GlobalColor background)
{
    QImage image(deviceSize(region, dpi).width(), rows, format);
    // An image that could not be allocated is null, and a painter cannot draw on it.
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Band k is the one-shot transform moved up by k·bandRows whole rows.
    painter.setTransform(rowsTransform(region, dpi, double(firstRow), 0));
    render(painter, root, context);
    return image;
}
