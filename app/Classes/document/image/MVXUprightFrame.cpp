#include "MVXUprightFrame.h"

#include "document/image/MVXAreaReduction.h"
#include "document/image/MVXLargeBitmap.h"

#include <cstring>
#include <vector>

namespace {

// Rows turned a quarter are gathered this many at a time, so that each
// upright row gets a run of pixels at once instead of one pixel per row.
constexpr int kTurnedStrip = 32;

// Places stored rows (of `storedSize`, `bytes` a pixel) in an upright bitmap,
// written through its memory (a bitmap shared with readers is never detached).
class UprightPlacement
{
public:
    UprightPlacement(const MVXUprightFrame::Target &upright, QSize storedSize, int bytes,
                     QImageIOHandler::Transformations transformation)
        : _upright(upright), _stored(storedSize), _bytes(bytes),
          _mirror(transformation.testFlag(QImageIOHandler::TransformationMirror)),
          _flip(transformation.testFlag(QImageIOHandler::TransformationFlip)),
          _turn(transformation.testFlag(QImageIOHandler::TransformationRotate90))
    {
        if (_turn)
            _strip.resize(size_t(kTurnedStrip) * size_t(storedSize.width()) * size_t(bytes));
    }

    // Stored row `y` (rows come in order).
    void place(const uchar *row, int y)
    {
        if (!_turn) {
            copyRow(row, uprightRow(_flip ? _stored.height() - 1 - y : y));
            return;
        }
        const size_t rowBytes = size_t(_stored.width()) * size_t(_bytes);
        std::memcpy(_strip.data() + size_t(_stripRows) * rowBytes, row, rowBytes);
        if (++_stripRows == kTurnedStrip || y == _stored.height() - 1)
            placeStrip(y + 1 - _stripRows);
    }

    // The upright rows from the top that hold their pixels once stored row
    // `y` is placed: rows that stay rows in their order come one by one,
    // others (turned, or placed from the bottom up) all at the end.
    int rowsDone(int y) const
    {
        if (!_turn && !_flip)
            return y + 1;
        return y == _stored.height() - 1 ? (_turn ? _stored.width() : _stored.height()) : 0;
    }

private:
    uchar *uprightRow(int y) const { return _upright.bits + qsizetype(y) * _upright.bytesPerLine; }

    // A row of the stored frame that stays a row, mirrored or not.
    void copyRow(const uchar *row, uchar *upright) const
    {
        if (!_mirror) {
            std::memcpy(upright, row, size_t(_stored.width()) * size_t(_bytes));
            return;
        }
        const int width = _stored.width();
        for (int x = 0; x < width; ++x)
            std::memcpy(upright + size_t(width - 1 - x) * size_t(_bytes), row + size_t(x) * size_t(_bytes),
                        size_t(_bytes));
    }

    // Stored rows first .. first + _stripRows - 1 become columns: stored
    // pixel (x, y), mirrored to (x', y'), lands on (height - 1 - y', x').
    void placeStrip(int first)
    {
        const int width = _stored.width();
        const int height = _stored.height();
        const size_t bytes = size_t(_bytes);
        for (int x = 0; x < width; ++x) {
            uchar *upright = uprightRow(_mirror ? width - 1 - x : x);
            const uchar *pixel = _strip.data() + size_t(x) * bytes;
            for (int k = 0; k < _stripRows; ++k, pixel += size_t(width) * bytes) {
                const int y = first + k;
                const int column = height - 1 - (_flip ? height - 1 - y : y);
                std::memcpy(upright + size_t(column) * bytes, pixel, bytes);
            }
        }
        _stripRows = 0;
    }

    const MVXUprightFrame::Target _upright;
    const QSize _stored;
    const int _bytes;
    const bool _mirror;
    const bool _flip;
    const bool _turn;
    std::vector<uchar> _strip;
    int _stripRows = 0;
};

platform::Error assemblyError(const QString &reason)
{
    return {QStringLiteral("folvio.image.file"), 7, reason};
}

platform::Error stoppedError()
{
    return assemblyError(QStringLiteral("stopped"));
}

} // namespace

platform::Result<QImage> MVXUprightFrame::makeBitmap(const MVXFrameRows &rows, QSize storedSize,
                                                     QImageIOHandler::Transformations transformation)
{
    const QSize decoded = rows.size();
    if (storedSize.isEmpty() || storedSize.width() > decoded.width() || storedSize.height() > decoded.height())
        return assemblyError(QStringLiteral("cannot reduce %1 x %2 pixels to %3 x %4")
                                 .arg(decoded.width())
                                 .arg(decoded.height())
                                 .arg(storedSize.width())
                                 .arg(storedSize.height()));
    const bool turned = transformation.testFlag(QImageIOHandler::TransformationRotate90);
    const QSize uprightSize = turned ? storedSize.transposed() : storedSize;
    QImage upright = MVXLargeBitmap::make(uprightSize, rows.format());
    if (upright.isNull())
        return assemblyError(
            QStringLiteral("no memory for %1 x %2 pixels").arg(uprightSize.width()).arg(uprightSize.height()));
    return upright;
}

platform::Result<void> MVXUprightFrame::fill(MVXFrameRows &rows, const Target &upright, QSize storedSize,
                                             QImageIOHandler::Transformations transformation,
                                             const Progress &progress)
{
    const QSize decoded = rows.size();
    const int bytes = upright.bytesPerPixel;
    UprightPlacement placement(upright, storedSize, bytes, transformation);
    // Told after each stored row placed; false from it stops the rows.
    const auto placed = [&](int y) { return !progress || progress(placement.rowsDone(y)); };
    std::vector<uchar> row(size_t(decoded.width()) * size_t(bytes));
    if (storedSize == decoded) {
        for (int y = 0; y < decoded.height(); ++y) {
            if (auto read = rows.readRow(row.data()); !read.ok())
                return read.error();
            placement.place(row.data(), y);
            if (!placed(y))
                return stoppedError();
        }
        return {};
    }
    MVXAreaReduction reduction(decoded, storedSize, bytes);
    bool going = true;
    const auto place = [&](const uchar *reduced, int y) {
        placement.place(reduced, y);
        going = going && placed(y);
    };
    for (int y = 0; y < decoded.height() && going; ++y) {
        if (auto read = rows.readRow(row.data()); !read.ok())
            return read.error();
        reduction.addRow(row.data(), place);
    }
    if (!going)
        return stoppedError();
    return {};
}

platform::Result<QImage> MVXUprightFrame::assemble(MVXFrameRows &rows, QSize storedSize,
                                                   QImageIOHandler::Transformations transformation)
{
    auto upright = makeBitmap(rows, storedSize, transformation);
    if (!upright)
        return upright;
    QImage &bitmap = upright.value();
    const Target target{bitmap.bits(), bitmap.bytesPerLine(), bitmap.depth() / 8};
    if (auto filled = fill(rows, target, storedSize, transformation); !filled.ok())
        return filled.error();
    if (namesColourSpace(rows.colorSpace()))
        bitmap.setColorSpace(rows.colorSpace());
    return upright;
}
