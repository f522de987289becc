/*
 * Buffers a page's opening white bands as descriptions and decides when the language's startPage()
 * goes out. Call beginPage() first: it sets the size without which startPage() fails, and drops
 * what an earlier page still held. sendBand() then queues white bands until one has ink, has
 * startPage() replay the queue, and passes later bands straight through.
 */
#include "printing/operation/MVXDeferredPageStart.h"

#include "printing/operation/MVXPrintEncoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

void MVXDeferredPageStart::beginPage(QSizeF size)
{
    _size = size;
    _held.clear();
    _pageStarted = false;
}

bool MVXDeferredPageStart::sendBand(const QImage &band, const QRectF &destination, const Check &check,
                                    const Sent &sent)
{
    if (!_pageStarted && isBlank(band)) {
        _held.append({destination, band.size(), band.format()});
        return true;
    }
    if (!startPage(check, sent))
        return false;
    if (!check(QStringLiteral("sendBand"), _language.sendBand(band, destination)))
        return false;
    sent(destination);
    return true;
}

bool MVXDeferredPageStart::startPage(const Check &check, const Sent &sent)
{
    if (_pageStarted)
        return true;
    if (!_size || !check(QStringLiteral("startPage"), _language.startPage(*_size)))
        return false;
    // Set before the replay, so a page whose white band fails still counts as started.
    _pageStarted = true;
    _anyPageStarted = true;
    const QList<HeldBand> held = std::exchange(_held, {});
    for (const HeldBand &white : held) {
        QImage band(white.size, white.format);
        for (int row = 0; row < band.height(); ++row)
            std::memset(band.scanLine(row), 0xFF, size_t(band.bytesPerLine()));
        if (!check(QStringLiteral("sendBand"), _language.sendBand(band, white.destination)))
            return false;
        sent(white.destination);
    }
    return true;
}

bool MVXDeferredPageStart::isBlank(const QImage &band)
{
    // Bytes that hold pixels, rounded up: 3 pixels of 24 bits need (72 + 7) / 8 = 9, while the
    // scan line may be padded to 12.
    const qsizetype rowBytes = (qsizetype(band.width()) * band.depth() + 7) / 8;
    for (int row = 0; row < band.height(); ++row) {
        const uchar *bytes = band.constScanLine(row);
        if (!std::all_of(bytes, bytes + rowBytes, [](uchar byte) { return byte == 0xFF; }))
            return false;
    }
    return true;
}
