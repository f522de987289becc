#pragma once

#include <QImage>

// The badge on the tiles of printers with violet ink ("epson_violet_ink"): a
// violet ink drop, 25 × 34 points, drawn at twice that in pixels.
class MVXInkBadgeArtwork final
{
public:
    static constexpr int widthPt = 25;
    static constexpr int heightPt = 34;

    static QImage draw();
};
