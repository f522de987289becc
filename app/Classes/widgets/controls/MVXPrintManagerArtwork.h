#pragma once

#include <QImage>

// The print manager's named images: the printer command's "start" (resume)
// and "pause" pictures, 32 × 32 pixels, and a job row's "continue" and
// "pause" buttons, 16 × 16.
class MVXPrintManagerArtwork final
{
public:
    enum class Symbol { Start, Pause };

    static QImage statusImage(Symbol symbol);
    static QImage jobButtonImage(Symbol symbol);
};
