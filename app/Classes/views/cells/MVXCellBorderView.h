#pragma once

#include "canvas/MVXCanvasNode.h"
#include "document/model/MVXCellBorderSettings.h"

#include <QImage>
#include <QPointer>

class MVXCellViewController;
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
// correction forced on for the copy only. A print run makes that copy once
// and reuses it in every band. GUI thread only.
class MVXCellBorderView : public MVXCanvasNode
{
    Q_OBJECT

public:
    // Pixels a point of the picture copies that print the wrap's sides.
    static constexpr double printCopyScale = 5.0;

    explicit MVXCellBorderView(const QRectF &frame, QGraphicsItem *parent = nullptr);

    // The settings drawn; type 0 until the container hands the cell's.
    // Setting them does not redraw by itself.
    const MVXCellBorderSettings &borderSettings() const { return _borderSettings; }
    void setBorderSettings(const MVXCellBorderSettings &settings) { _borderSettings = settings; }

    // The view whose frame the border surrounds (a sibling; not owned).
    MVXCanvasNode *contentView() const { return _contentView; }
    void setContentView(MVXCanvasNode *view);
    // Lays the frame out around the content view and redraws.
    void contentFrameChanged();

    MVXCellViewController *cellViewController() const { return _cellViewController; }
    void setCellViewController(MVXCellViewController *controller) { _cellViewController = controller; }
    MVXImageViewDelegate *imageViewDelegate() const { return _imageViewDelegate; }
    void setImageViewDelegate(MVXImageViewDelegate *delegate) { _imageViewDelegate = delegate; }

    // A border whose colour has no alpha at all.
    bool hasTransparentBorder() const;

    // The copy of the content that the last print draw used (null before one).
    QImage printCopy() const { return _printCopy; }

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    bool showsLayoutLines(const MVXRenderContext &context) const;
    QColor drawnColor(const QColor &color, const MVXRenderContext &context);
    void drawWrapLines(QPainter &painter, const QRectF &contentBounds, bool layoutLines);
    void drawWrappedImageWithBounds(QPainter &painter, const QRectF &contentBounds, const MVXRenderContext &context);
    QImage contentCopy(const MVXRenderContext &context, double scale);
    QString contentState(double scale) const;

    MVXCellBorderSettings _borderSettings;
    QPointer<MVXCanvasNode> _contentView;
    MVXCellViewController *_cellViewController = nullptr;
    MVXImageViewDelegate *_imageViewDelegate = nullptr;
    QImage _printCopy;
    QString _printCopyState;
    QString _colorKey;
    QColor _drawnColor;
};
