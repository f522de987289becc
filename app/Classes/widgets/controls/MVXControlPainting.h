#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// Painting shared by the drawn controls and background views.

// The two colours of a linear gradient.
struct MVXGradientColors
{
    QColor start;
    QColor end;
};

// Fills `rect` with a linear gradient from `colors.start` to `colors.end`
// running at `degrees`, counted anticlockwise from the right with the y axis
// pointing up (90 runs bottom to top, −90 top to bottom). The gradient spans
// the whole rectangle along its direction.
void MVXDrawGradient(QPainter &painter, const QRectF &rect, const MVXGradientColors &colors, double degrees);

// A one-pixel frame in `color` just inside `rect`, whose edges lie on pixels.
void MVXFrameRect(QPainter &painter, const QRectF &rect, const QColor &color);

// A premultiplied ARGB image of `width` × `height` pixels, all transparent:
// the canvas of the drawn artwork.
QImage MVXTransparentImage(int width, int height);
