#pragma once

// Distances from the four edges of a rectangle, in points: printing margins,
// layout margins and border widths. Left and right shrink the width, top and
// bottom the height.
struct MVXEdgeInsets
{
    double top = 0.0;
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;

    friend bool operator==(const MVXEdgeInsets &, const MVXEdgeInsets &) = default;
};
