#pragma once

#include <QRectF>

// The outline of a cell on its page view: its frame in page-view
// coordinates and its rotation in degrees about the frame's origin.
struct MVXCellOutline
{
    QRectF frame;
    double rotation = 0.0;
};
