#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QSizeF>
#include <QString>

// What the document model needs to know of one paper source of a configured
// printer, for normal or for borderless printing (see MVXPaperSourceDirectory).
struct MVXPaperSourceInfo
{
    QString name;
    // The source cuts the paper itself (a roll with a cutter).
    bool hasCutter = false;
    // The smallest page the source takes, width and height in millimetres.
    QSizeF minimumPageSizeMM{0.0, 0.0};
    // The unprintable margins (top, left, bottom, right) in points; negative
    // for borderless printing, where the image runs over the paper's edge.
    MVXEdgeInsets marginPoints;
    // Added to the margins side by side, points.
    MVXEdgeInsets marginExtentsPoints;
};
