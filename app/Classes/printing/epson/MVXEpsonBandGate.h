#pragma once

#include <QList>
#include <QRectF>

#include <cstdint>

// Decides, band by band, what the Epson print path sends to the halftone
// client: bands whose bottom edge lies below the printable limit are not sent,
// and on roll paper the rows where a manual cut falls are set to 0 so that the
// cut line prints across the band. Cut positions are matched against a running
// band rectangle that starts at the first band of each page and moves down by
// every band's height, sent or not; it starts again at each page, so the cuts
// of later pages land on their own rows. One thread.
class MVXEpsonBandGate
{
public:
    // A new page: the running rectangle starts again at its first band.
    void startPage() { _running = QRectF(); }

    // One band of the page, top to bottom: `bandRect` its place in pixels,
    // `bits` its first row of `bytesPerRow` bytes and `rows` rows, `cutRows` the
    // manual cut positions converted to page pixels, ascending. Zeroes the rows
    // of cuts that fall on the band; true when the band's bottom edge is at most
    // `limit` and it is to be sent.
    bool takeBand(const QRectF &bandRect, qint64 limit, std::uint8_t *bits, qsizetype bytesPerRow, int rows,
                  const QList<double> &cutRows);

private:
    QRectF _running;
};
