#pragma once

#include "scene/MVXCanvasNode.h"

// Shades the parts of a page outside the printable area with the overhang
// pattern and outlines the area's edge, so that the user sees where the
// printer cannot print. An overlay over the page's paper; the page view
// controller hands it the printable area (the null rectangle: no shading)
// and whether the paper is a roll, which has no bottom margin.
// GUI thread only.
class MVXMarginShadingView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXMarginShadingView(QGraphicsItem *parent = nullptr);

    // The area left unshaded, in the view's coordinates; a null rectangle
    // switches shading and outline off.
    QRectF shadingRect() const { return _shadingRect; }
    void setShadingRect(const QRectF &rect);
    bool isRollPaper() const { return _isRollPaper; }
    void setIsRollPaper(bool rollPaper);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    QRectF _shadingRect;
    bool _isRollPaper = false;
};
