#pragma once

#include "scene/MVXRenderContext.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

class MVXCanvasNode;
class QPainter;

// Renders a canvas node and everything below it into any QPainter, at any
// scale: page thumbnails, previews and the print bands all go through here,
// so that they show exactly what the subtree holds, without the window.
//
// The subtree is walked by hand rather than through the scene: each node's
// paintNode() is called with the caller's render context, children in their
// stacking order, under their node transform, clipped to their parent's
// bounds where the parent clips. Hidden nodes are skipped with their subtree.
// Nothing else of the scene (selection, caching, the view's transform) takes
// part, so the output depends only on the subtree and the painter's transform.
//
// Band contract (the print pipeline relies on it). A page is printed as a
// `region` of the root node's coordinates (points) at `dpi`. Band k of a run
// with `bandRows` rows per band, starting at device column x0, is drawn with
//     translate(−x0, −k·bandRows) · scale(dpi / 72) · translate(−region.topLeft())
// (device pixels ← points). Every band is that one transform moved by a whole
// number of device rows, so the rows of band k equal rows k·bandRows ... of a
// one-shot render of the region, bit for bit, and the bands concatenated in
// order equal the one-shot render. Memory stays bounded by one band whatever
// the page height.
// Two limits come from Qt's raster engine, and nodes that print keep to them:
//   - images, textures and text drawn under a rotation are sampled from
//     coordinates computed per device pixel, so a band may round a sample
//     differently from the one-shot render (one level, at edges);
//   - stroked straight segments (drawLine, drawRect outlines, strokePath of
//     lines) go through a line rasterizer that clips to the band, and differ
//     along their edges; fill the outline of a QPainterPathStroker instead.
// Filled shapes and curves at any angle, and images, textures and text drawn
// unturned, are exact.
//
// GUI thread only (nodes are graphics items).
class MVXSubtreeRenderer final
{
public:
    // Draws `root` in its own (bounds) coordinates with the painter's current
    // transform and clip. The painter's state is restored afterwards.
    static void render(QPainter &painter, const MVXCanvasNode &root, const MVXRenderContext &context);

    // Device pixels of `region` (points) at `dpi`: each side rounded up.
    static QSize deviceSize(const QRectF &region, double dpi);
    // The device transform of band `bandIndex` (see the band contract).
    static QTransform bandTransform(const QRectF &region, double dpi, int bandIndex, int bandRows, int x0 = 0);

    // One band of `region` at `dpi`: an image of the region's device width and
    // `bandRows` rows (fewer for the last band), filled with `background`
    // first. A null image for a band index past the region or a bad size.
    static QImage renderBand(const MVXCanvasNode &root, const QRectF &region, double dpi, int bandIndex,
                             int bandRows, const MVXRenderContext &context,
                             QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                             Qt::GlobalColor background = Qt::transparent);
    // The whole region at once; the reference the bands equal.
    static QImage renderImage(const MVXCanvasNode &root, const QRectF &region, double dpi,
                              const MVXRenderContext &context,
                              QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                              Qt::GlobalColor background = Qt::transparent);
    // Number of bands of `bandRows` rows that cover the region at `dpi`.
    static int bandCount(const QRectF &region, double dpi, int bandRows);

private:
    static QTransform rowsTransform(const QRectF &region, double dpi, double firstRow, int x0);
    static void renderNode(QPainter &painter, const MVXCanvasNode &node, const MVXRenderContext &context);
    static QImage renderRows(const MVXCanvasNode &root, const QRectF &region, double dpi, int firstRow, int rows,
                             const MVXRenderContext &context, QImage::Format format, Qt::GlobalColor background);
};
