/*
 * Supplies made-up input for the Canon jobs: a page cut into bands, media identifiers and tables
 * whose bytes tell their origin, and a page image that is the same for the same seed.
 */
#include "CanonFakes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace canontest {

FakeBands::FakeBands(QImage page, QList<int> bandRows, double pixelsPerPoint)
    : _page(std::move(page)), _bandRows(std::move(bandRows)), _pixelsPerPoint(pixelsPerPoint)
{
}

QImage FakeBands::nextBand(QRectF &bandRect)
{
    // Serving ends when either the heights or the page's rows run out, so heights that sum to less
    // leave the rest of the page unserved.
    if (bandsServed >= _bandRows.size() || _top >= _page.height()) {
        bandRect = QRectF();
        return {};
    }
    // A page of 10 rows with heights 4, 4, 4 gives bands of 4, 4 and 2 rows.
    const int rows = std::min(_bandRows[bandsServed++], _page.height() - _top);
    bandRect = QRectF(0, _top, _page.width(), rows);
    const QImage band = _page.copy(0, _top, _page.width(), rows);
    _top += rows;
    return band;
}

QPointF FakeBands::transformPoint(const QPointF &pagePoint) const
{
    return pagePoint * _pixelsPerPoint;
}

QByteArray FakeMedia::mediaID() const
{
    QByteArray id(4, '\0');
    // Both numbers go in with the host's byte order: 0x0123 becomes 23 01 on a little-endian
    // machine.
    std::memcpy(id.data(), &cpcaType, 2);
    std::memcpy(id.data() + 2, &mediaNumber, 2);
    return id + uniqueBytes;
}

QByteArray FakeMedia::table(const char *name, const MVXQualityResolution &quality)
{
    return QByteArray(name) + '-' + QByteArray::number(quality.printMode) + '-' + QByteArray::number(quality.resolution);
}

QImage testPage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGBX8888);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar *pixel = image.scanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const bool noisy = (x / 7 + y) % 3 == 0;
            pixel[0] = noisy ? uchar(random.bounded(256)) : uchar(x * 5);
            pixel[1] = uchar(y * 17 % 250);
            // Blue never exceeds 200, so no pixel is pure white.
            pixel[2] = x < width / 2 ? 200 : uchar(random.bounded(4));
            pixel[3] = 0xAB;
        }
    }
    return image;
}

} // namespace canontest
