/*
 * Paints a gradient and an optional frame from stored settings; a setter stores its value and
 * schedules a repaint, which Qt merges with others still pending.
 */
#include "widgets/controls/MVXGradientBackgroundView.h"

#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>

MVXGradientBackgroundView::MVXGradientBackgroundView(QWidget *parent) : QWidget(parent) {}

void MVXGradientBackgroundView::setGradientStartColor(const QColor &color)
{
    _startColor = color;
    update();
}

void MVXGradientBackgroundView::setGradientEndColor(const QColor &color)
{
    _endColor = color;
    update();
}

void MVXGradientBackgroundView::setGradientDegree(double degrees)
{
    _degree = degrees;
    update();
}

void MVXGradientBackgroundView::setBorderColor(const QColor &color)
{
    _borderColor = color;
    update();
}

void MVXGradientBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    MVXDrawGradient(painter, rect(), {_startColor, _endColor}, _degree);
    // A default-constructed QColor is invalid, so there is no frame until a border colour is set.
    if (_borderColor.isValid())
        MVXFrameRect(painter, rect(), _borderColor);
}
