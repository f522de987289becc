/*
 * Paints whichever of its two colours is valid, the frame last so that the fill does not cover it,
 * and nothing when neither is.
 */
#include "widgets/controls/MVXFlippedView.h"

#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>

MVXFlippedView::MVXFlippedView(QWidget *parent) : QWidget(parent) {}

void MVXFlippedView::paintEvent(QPaintEvent *)
{
    if (!_backgroundColor.isValid() && !_borderColor.isValid())
        return;
    QPainter painter(this);
    if (_backgroundColor.isValid())
        painter.fillRect(rect(), _backgroundColor);
    if (_borderColor.isValid())
        MVXFrameRect(painter, rect(), _borderColor);
}
