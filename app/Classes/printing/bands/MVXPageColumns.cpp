#include "printing/bands/MVXPageColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

void MVXPageColumns::startPage(QSizeF size, QSizeF dpi)
{
    _width = int(std::ceil(size.width() * dpi.width() / 72.0 - 1e-9));
}

void MVXPageColumns::setWidth(qint64 pixels)
{
    _width = int(std::clamp<qint64>(pixels, 0, std::numeric_limits<int>::max()));
}

QImage MVXPageColumns::printable(const QImage &band) const
{
    if (_width <= 0 || band.width() <= _width)
        return band;
    // The band's own rows, narrower: no copy of a band per band.
    return QImage(band.constBits(), _width, band.height(), band.bytesPerLine(), band.format());
}
