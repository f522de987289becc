/*
 * Paints a rectangle with a background and a frame, both as the widget's own look and, through a
 * static helper, on a painter the caller supplies.
 */
#include "widgets/controls/MVXBorderedView.h"

#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>

MVXBorderedView::MVXBorderedView(QWidget *parent) : QWidget(parent) {}

QColor MVXBorderedView::defaultBorderColor()
{
    return QColor::fromRgbF(0.607f, 0.73f, 0.921f, 0.9f);
}

QColor MVXBorderedView::defaultBackgroundColor()
{
    return QColor::fromRgbF(0.607f, 0.73f, 0.921f, 0.3f);
}

void MVXBorderedView::drawBorderedRect(QPainter &painter, const QRect &pixels, const QColor &background,
                                       const QColor &border)
{
    painter.fillRect(pixels, background);
    // Drawn second, so a translucent border blends with the background already laid under it.
    MVXFrameRect(painter, pixels, border);
}

void MVXBorderedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBorderedRect(painter, rect(), _backgroundColor, _borderColor);
}
