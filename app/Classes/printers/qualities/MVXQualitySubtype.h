#pragma once

#include "printers/qualities/MVXQualityResolution.h"

#include <QSizeF>

// One resolution variant of a Canon quality (the normal or the finest-details one).
struct MVXQualitySubtype
{
    MVXQualityResolution qualityResolution;
    QSizeF inputResolution;   // rendering resolution, dots per inch
    QSizeF outputResolution;  // print resolution, dots per inch
    quint16 resolutionOption = 0; // the media's resolution option bits for the pair
};
