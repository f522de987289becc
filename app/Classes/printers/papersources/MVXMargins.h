#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QtGlobal>

// Four margins in the order top, left, bottom, right, as the edge insets of
// the layout; here the unit is the operation's (millimetres, inches, points).
using MVXMargins = MVXEdgeInsets;

// The same in printer dots.
struct MVXDotMargins
{
    qint64 top = 0;
    qint64 left = 0;
    qint64 bottom = 0;
    qint64 right = 0;

    bool operator==(const MVXDotMargins &) const = default;
};
