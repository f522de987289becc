#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// The pictures the canvas draws its paper with, made once per process in code:
// the hatching of non-printable strips, the overhang pattern of borderless
// margins, the torn edge under roll paper, the paper's drop shadow and the
// icons at the ends of a cut guide.
// GUI thread only.
class MVXCanvasImages final
{
public:
    // Tile of the non-printable strips: grey diagonal lines on white.
    static const QImage &hatching();
    // Tile of the borderless overhang: reddish diagonal lines on transparent.
    static const QImage &overhang();
    // The torn paper edge drawn below roll paper, tiled across the width.
    static const QImage &paperEdge();
    // The scissors at the left end of a cut guide, 16 × 16 points.
    static const QImage &cutter();
    // The button at the right end of a cut guide that copies the cut, 16 × 16 points.
    static const QImage &addCutMark();

    // The paper's drop shadow around `rect` (the paper), offset `offsetY`
    // points downwards and blurred by 6 points, scaled from one nine-patch
    // (never a graphics effect) once per paper size and zoom and then copied
    // pixel for pixel at every paint. The paper is painted opaque over `rect`
    // afterwards: the shadow under it is not drawn.
    static void drawShadow(QPainter &painter, const QRectF &rect, double offsetY = 5.0);
    // How far the shadow of drawShadow reaches below the rectangle.
    static double shadowExtent(double offsetY = 5.0);
    // The white paper `rect` over its shadow, pixel for pixel as drawShadow()
    // and a white fill of `rect` paint them. Over an opaque `backdrop` (the
    // colour that alone lies under the shadow) the paper, its shadow and the
    // backdrop around are drawn once per paper size, zoom and position within
    // a device pixel into an opaque bitmap that each paint copies: blending
    // the shadow and filling the paper antialiased cost a repaint at fit more
    // than all its pictures' frames. Without a backdrop (invalid colour), when
    // turned, on a high-density device or when too large, drawn directly.
    static void drawPaper(QPainter &painter, const QRectF &rect, const QColor &backdrop, double offsetY = 5.0);
};
