#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The drop shadow of a tile's picture (highlight style C of the collection
// view): the picture's coverage at the size it is drawn, blurred, in one
// colour. Painted as an image under the picture, never as a graphics effect.
class MVXTileShadow final
{
public:
    // How far the shadow of `blurRadius` (pixels) reaches beyond the picture
    // on each side, whole pixels.
    static int reach(double blurRadius);

    // The shadow of `picture` drawn into a rectangle of `size`: an image
    // larger by reach() on every side, drawn with its top-left corner at the
    // picture's moved by −reach() (plus the shadow's offset). Its colour is
    // `colour`, its opacity the colour's alpha where the picture is opaque.
    // A null image for a null picture or an empty size.
    static QImage make(const QImage &picture, const QSize &size, const QColor &colour, double blurRadius);
};
