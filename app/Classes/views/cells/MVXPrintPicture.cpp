#include "views/cells/MVXPrintPicture.h"

#include "document/image/MVXFrameDecode.h"
#include "document/image/MVXFrameRows.h"
#include "printing/colour/MVXCMMTransform.h"

#include "platform/Log.h"

#include <atomic>

namespace {

// Rows are converted in pieces of about this many pixels: enough to be
// worth a thread's turn, few enough rows that a band waits for little more
// than it draws.
constexpr int kPiecePixels = 16 * 1024;

std::atomic<bool> decodeOnDemand = false;

} // namespace

void MVXPrintPicture::setDecodeOnDemandForTesting(bool onDemand)
{
    decodeOnDemand = onDemand;
}

MVXPrintPicture::MVXPrintPicture(QImage whole) : _bitmap(std::move(whole)) {}

MVXPrintPicture::MVXPrintPicture(std::unique_ptr<MVXFrameDecode> decode, const Colour &colour)
    : _onDemand(decodeOnDemand), _decode(std::move(decode))
{
    QImage &bitmap = _decode->bitmap();
    // Printed as decoded, the bitmap keeps its profile, as a picture decoded
    // whole does; tagged now, before it is shared.
    if (colour.output.isEmpty() && namesColourSpace(_decode->colorSpace()))
        bitmap.setColorSpace(_decode->colorSpace());
    _bits = bitmap.bits();
    _bitmap = bitmap;
    _pieceRows = std::max(1, kPiecePixels / std::max(1, _bitmap.width()));
    _pieceDone.assign(size_t((_bitmap.height() + _pieceRows - 1) / _pieceRows), false);
    _decode->start([this](int rows) { return decoded(rows); },
                   [this](const std::optional<platform::Error> &failure) { ended(failure); });
    // Made (or taken from an earlier print of the same colours) while the
    // first rows decode: no draw reads a row before this constructor has returned.
    if (!colour.output.isEmpty())
        _transform = MVXCMMTransform::sharedTransformForFormat(
            _bitmap.format(), colour.input.isEmpty() ? _decode->colorSpace().iccProfile() : colour.input,
            colour.output, colour.intent, colour.bpc);
}

MVXPrintPicture::~MVXPrintPicture()
{
    {
        const std::lock_guard lock(_guard);
        _stopping = true;
        _changed.notify_all();
    }
    _decode.reset();
}

bool MVXPrintPicture::decoded(int rows)
{
    // Readers take whole pieces: only a piece's last row wakes them.
    if (!_onDemand && rows < _bitmap.height() && (rows == 0 || rows % _pieceRows != 0))
        return true;
    std::unique_lock lock(_guard);
    if (rows > _decoded) {
        _decoded = rows;
        _changed.notify_all();
    }
    if (_onDemand) {
        // The next row only once a reader asked for the piece it falls in.
        _changed.wait(lock, [&] {
            const int asked = (_asked + _pieceRows - 1) / _pieceRows * _pieceRows;
            return _stopping || rows >= _bitmap.height() || rows < asked;
        });
    }
    return !_stopping;
}

void MVXPrintPicture::ended(const std::optional<platform::Error> &failure)
{
    const std::lock_guard lock(_guard);
    if (failure) {
        if (!_stopping)
            qCWarning(lcFolvio, "image not decoded: %s", qUtf8Printable(failure->description));
        _failed = true;
    } else {
        _decoded = _bitmap.height();
    }
    _changed.notify_all();
}

bool MVXPrintPicture::piecesDone(int first, int last) const
{
    for (int piece = std::max(first, _donePrefix); piece <= last; ++piece)
        if (!_pieceDone[size_t(piece)])
            return false;
    return true;
}

void MVXPrintPicture::colourPiece(int piece) const
{
    if (!_transform)
        return;
    const int first = piece * _pieceRows;
    // The piece's rows as a bitmap of their own over the picture's memory.
    QImage rows(_bits + qsizetype(first) * _bitmap.bytesPerLine(), _bitmap.width(), pieceEnd(piece) - first,
                _bitmap.bytesPerLine(), _bitmap.format());
    _transform->transformInPlace(rows, nullptr);
}

bool MVXPrintPicture::waitForRows(int first, int end)
{
    if (!_decode)
        return true;
    first = std::clamp(first, 0, _bitmap.height());
    end = std::clamp(end, first, _bitmap.height());
    if (first == end)
        return true;
    const int firstPiece = first / _pieceRows;
    const int lastPiece = (end - 1) / _pieceRows;
    std::unique_lock lock(_guard);
    if (_onDemand && end > _asked) {
        _asked = end;
        _changed.notify_all();
    }
    for (;;) {
        if (_failed)
            return false;
        if (piecesDone(firstPiece, lastPiece))
            return true;
        // Pieces are taken in order, a reader's own or those above it: the
        // rows below what a reader needs are needed first by the bands.
        if (_nextPiece <= lastPiece && pieceEnd(_nextPiece) <= _decoded) {
            const int piece = _nextPiece++;
            lock.unlock();
            colourPiece(piece);
            lock.lock();
            _pieceDone[size_t(piece)] = true;
            while (_donePrefix < int(_pieceDone.size()) && _pieceDone[size_t(_donePrefix)])
                ++_donePrefix;
            _changed.notify_all();
            continue;
        }
        _changed.wait(lock);
    }
}
