#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

// Where the CPCA and GARO jobs pull a page's bands from (the print run's band
// iterator). Called on the print run's thread.
class MVXCanonBandSource
{
public:
    virtual ~MVXCanonBandSource() = default;
    // Renders and returns the next band (4 bytes per pixel: red, green, blue,
    // one skipped byte) and sets `bandRect` to its place in page pixels; a null
    // image and an empty rectangle at the end of the page or when stopped.
    virtual QImage nextBand(QRectF &bandRect) = 0;
    // The band nextBand() answered last is no longer read (its rows were
    // copied out): the source may draw the next band into its memory.
    virtual void releaseBand() {}
    // A point of the page (points) in band-bitmap pixels.
    virtual QPointF transformPoint(const QPointF &pagePoint) const = 0;
};
