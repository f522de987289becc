#pragma once

#include <QImage>

// The six halves of the drawn stepper (the named images "stepper-up",
// "stepper-down" and their "-pressed" and "-inactive" looks): a rounded
// button half with an arrow, 13 × 12 pixels. The halves are drawn to overlap
// by one pixel row: the bottom row of the upper half and the top row of the
// lower half are the same line.
class MVXStepperArtwork final
{
public:
    enum class Half { Up, Down };
    enum class Look { Normal, Pressed, Inactive };
    static constexpr int width = 13;
    static constexpr int height = 12;

    static QImage draw(Half half, Look look);
};
