#pragma once

#include <QRectF>

// The outline of a cell on its page view: the frame of its container view
// in page-view coordinates (the bordered cell with the 5-point handle margin
// around it) and its rotation in degrees about the frame's origin.
struct MVXCellOutline
{
    QRectF frame;
    double rotation = 0.0;
};
