/*
 * Checks each band against the limit and clears its cut rows, while a running rectangle keeps the
 * position on the page.
 */
#include "MVXEpsonBandGate.h"

#include <cstring>

bool MVXEpsonBandGate::takeBand(const QRectF &bandRect, qint64 limit, std::uint8_t *bits, qsizetype bytesPerRow,
                                int rows, const QList<double> &cutRows)
{
    if (_running.isEmpty())
        _running = bandRect;
    const bool send = bandRect.y() + bandRect.height() <= limit;
    if (send && bits != nullptr) {
        for (const double cut : cutRows) {
            // Inside the running rectangle, the lower and right edges excluded.
            const bool inside = _running.left() <= 0 && 0 < _running.right() && _running.top() <= cut &&
                                cut < _running.bottom();
            if (!inside)
                continue;
            // The fraction is dropped: with the top at 200, a cut at 250.7 clears row 50. The
            // rectangle keeps the first band's height, so in a shorter later band the test against
            // `rows` prevents a write past the end.
            const auto row = static_cast<qint64>(cut - _running.top());
            if (row < rows)
                std::memset(bits + row * bytesPerRow, 0, static_cast<std::size_t>(bytesPerRow));
        }
    }
    _running.translate(0, bandRect.height());
    return send;
}
