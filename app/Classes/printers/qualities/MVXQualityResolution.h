#pragma once

#include <QtGlobal>

// One Canon print mode and resolution pair: names a media's tables in the
// printer-media library and the resolution of a Canon print job.
struct MVXQualityResolution
{
    quint16 printMode = 0;  // one bit: 1 draft, 2 normal, 4 high
    quint16 resolution = 0; // one bit: 1, 2, 4 or 8

    bool operator==(const MVXQualityResolution &) const = default;
};
