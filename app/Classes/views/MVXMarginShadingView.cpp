/*
 * Fills up to four bands between the node's bounds and the shading rectangle with the overhang
 * pattern, then strokes the rectangle's edge in thin grey. Both setters store their value and ask
 * for a repaint; setShadingRect also turns the node's drawing off for a null rectangle.
 */
#include "views/MVXMarginShadingView.h"

#include "views/MVXCanvasImages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

MVXMarginShadingView::MVXMarginShadingView(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    // An overlay: clicks go through to the cells and the page below.
    setAcceptedMouseButtons(Qt::NoButton);
    // Nothing to shade until a rectangle is set.
    setDrawsContent(false);
}

void MVXMarginShadingView::setShadingRect(const QRectF &rect)
{
    _shadingRect = rect;
    setDrawsContent(!rect.isNull());
    update();
}

void MVXMarginShadingView::setIsRollPaper(bool rollPaper)
{
    _isRollPaper = rollPaper;
    update();
}

void MVXMarginShadingView::paintNode(QPainter &painter, const MVXRenderContext &)
{
    if (_shadingRect.isNull())
        return;
    const QRectF b = bounds();
    const QRectF &s = _shadingRect;
    QPainterPath bands;
    // The bands run the full width or height and overlap at the corners; under the default
    // odd-even rule those corners would stay unshaded.
    bands.setFillRule(Qt::WindingFill);
    bands.addRect(QRectF(b.x(), b.y(), s.x() - b.x(), b.height()));
    bands.addRect(QRectF(b.x(), b.y(), b.width(), s.y() - b.y()));
    bands.addRect(QRectF(s.right(), b.y(), b.right() - s.right(), b.height()));
    if (!_isRollPaper)
        bands.addRect(QRectF(b.x(), s.bottom(), b.width(), b.bottom() - s.bottom()));
    painter.save();
    painter.fillPath(bands, QBrush(MVXCanvasImages::overhang()));
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Roll paper, or an area ending less than one unit from the bounds' bottom, gets no bottom
    // line.
    if (_isRollPaper || std::abs(b.bottom() - s.bottom()) < 1.0) {
        const QPointF points[] = {s.bottomLeft(), s.topLeft(), s.topRight(), s.bottomRight()};
        painter.drawPolyline(points, 4);
    } else {
        painter.drawRect(s);
    }
    painter.restore();
}
