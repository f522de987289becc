#pragma once

#include "document/model/MVXCellBorderSettings.h"
#include "scene/MVXCanvasNode.h"

#include <QImage>
#include <QList>
#include <QPointer>

class MVXCellViewHost;
class MVXImageViewDelegate;

// The border of one cell, a sibling of the cell's content view inside the
// cell container view. It lays its frame out around the content view (less
// the overlap, which lets the picture reach under the border) and draws the
// border the settings describe:
//   0 and above 5  nothing;
//   1  the band between its edge and the content, in the border colour;
//   2  a gallery wrap with sides in the border colour;
//   3  a gallery wrap whose sides mirror the picture's edge strips;
//   4  a gallery wrap whose picture covers the sides (only the veil and lines);
//   5  a gallery wrap whose sides stretch the picture's edge line.
// Wraps draw a dark grey dashed outline, also in print, and, with layout
// rectangles shown, a red dashed line at the back side's edge and a white
// veil over the sides. Solid colours print (and soft-proof) through the
// document's output colour space, like the pictures.
//
// The sides of types 3 and 5 copy the content view's drawing: at screen
// resolution on screen, five pixels a point in print, with the cell's colour
// correction forced on for the copy only. Only the strips along the edges
// that the sides read are copied, so a large wrap costs its edges, not its
// face. A print run makes those copies once and reuses them in every band
// until the run drops them (dropPrintCopy). GUI thread only, but print
// draws, which the thread pool also makes while the GUI thread waits for
// them (the copies and colours kept for print are guarded).
class MVXCellBorderView : public MVXCanvasNode
{
    Q_OBJECT

public:
    // Pixels a point of the picture copies that print the wrap's sides.
    static constexpr double printCopyScale = 5.0;

    explicit MVXCellBorderView(const QRectF &frame, QGraphicsItem *parent = nullptr);

    // The settings drawn; type 0 until the container hands the cell's.
    // Setting them does not redraw by itself (but for a border taken away).
    const MVXCellBorderSettings &borderSettings() const { return _borderSettings; }
    void setBorderSettings(const MVXCellBorderSettings &settings);

    // The view whose frame the border surrounds (a sibling; not owned).
    MVXCanvasNode *contentView() const { return _contentView; }
    void setContentView(MVXCanvasNode *view);
    // Lays the frame out around the content view and redraws.
    void contentFrameChanged();

    MVXCellViewHost *host() const { return _host; }
    void setHost(MVXCellViewHost *host) { _host = host; }
    MVXImageViewDelegate *imageViewDelegate() const { return _imageViewDelegate; }
    void setImageViewDelegate(MVXImageViewDelegate *delegate) { _imageViewDelegate = delegate; }

    // A border whose colour has no alpha at all.
    bool hasTransparentBorder() const;

    // The copies of the content's edge strips that the last print draw used:
    // top, bottom, left and right (one shared image when the strips would
    // cover the content anyway); empty before one and after dropPrintCopy().
    QList<QImage> printCopy() const;
    // Frees the copies a print run made.
    void dropPrintCopy();

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    // The border types drawn; any other draws nothing.
    static bool isDrawnType(int type) { return type >= 1 && type <= 5; }
    bool showsLayoutLines(const MVXRenderContext &context) const;
    QColor drawnColor(const QColor &color, const MVXRenderContext &context);
    void drawWrapLines(QPainter &painter, const QRectF &contentBounds, bool layoutLines);
    // Part of a copy of the content's drawing, with its place in the whole copy (pixels).
    struct EdgeStrip
    {
        QImage image;
        QPointF offset;
    };
    struct WrapCopy
    {
        EdgeStrip top, bottom, left, right;
        bool isNull() const { return top.image.isNull(); }
    };

    void drawWrappedImageWithBounds(QPainter &painter, const QRectF &contentBounds, const MVXRenderContext &context);
    // The strips of the content's drawing at `scale` pixels a point that
    // reach `stripPixels` in from each edge.
    WrapCopy contentCopy(const MVXRenderContext &context, double scale, double stripPixels);
    // The `area` (pixels) of a copy of the content's drawing at `scale`.
    QImage renderContent(const QRect &area, double scale, bool print) const;
    QString contentState(double scale) const;

    MVXCellBorderSettings _borderSettings;
    QPointer<MVXCanvasNode> _contentView;
    MVXCellViewHost *_host = nullptr;
    MVXImageViewDelegate *_imageViewDelegate = nullptr;
    WrapCopy _printCopy;
    QString _printCopyState;
    QString _colorKey;
    QColor _drawnColor;
};
