#include "MVXCMMTransformLittleCMS.h"

#include "printing/colour/MVXAlphaSteps.h"
#include "printing/colour/MVXCMMTransformBuilder.h"
#include "printing/colour/MVXColourMemo.h"
#include "printing/colour/MVXLittleCMS.h"

#include "platform/Log.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <vector>

namespace {

// Rows go to the pool in pieces of at least this many pixels, so that a band a
// few rows high or a narrow image is not cut into pieces smaller than the cost
// of handing them to a thread.
constexpr int kMinPixelsPerPiece = 16 * 1024;

cmsUInt32Number littleCMSIntent(qint64 intent)
{
    switch (intent) {
    case 1:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    case 2:
        return INTENT_RELATIVE_COLORIMETRIC;
    case 4:
        return INTENT_SATURATION;
    default:
        return INTENT_PERCEPTUAL;
    }
}

// The output pixel type: the input's when the output-side profile has the same
// colour channels, else packed pixels of the output profile's channels with the
// input's sample size.
cmsUInt32Number outputTypeFor(cmsUInt32Number inputType, cmsHPROFILE outputProfile)
{
    const cmsColorSpaceSignature space = cmsGetColorSpace(outputProfile);
    const int pixelSpace = _cmsLCMScolorSpace(space);
    const int channels = cmsChannelsOfColorSpace(space);
    if (pixelSpace == int(T_COLORSPACE(inputType)) || pixelSpace <= 0 || channels <= 0)
        return inputType;
    return COLORSPACE_SH(cmsUInt32Number(pixelSpace)) | CHANNELS_SH(cmsUInt32Number(channels)) |
           BYTES_SH(T_BYTES(inputType));
}

// Runs work(firstRow, endRow) over all rows, in pieces spread over `pool` (the
// calling thread helps), or at once on the calling thread without a pool.
// A caller that is itself one of the pool's threads works alone: waiting on
// the pool from inside it starves the pool when all its threads do the same.
template<typename Work>
void forEachRowPiece(int height, int width, QThreadPool *pool, const Work &work)
{
    const int rowsPerPiece = std::max(1, kMinPixelsPerPiece / std::max(1, width));
    const int pieces = (height + rowsPerPiece - 1) / rowsPerPiece;
    if (!pool || pieces < 2 || pool->contains(QThread::currentThread())) {
        work(0, height);
        return;
    }
    std::vector<int> firstRows(size_t(pieces), 0);
    for (int i = 0; i < pieces; ++i)
        firstRows[size_t(i)] = i * rowsPerPiece;
    QtConcurrent::blockingMap(pool, firstRows, [&](const int &first) {
        work(first, std::min(height, first + rowsPerPiece));
    });
}

// Each transform's own number, so that a thread's colour memo never serves
// one transform with the colours of another made at the same address.
std::atomic<quint64> transformsMade{0};

// Pixels of three 8-bit colour samples and nothing else, converted into the
// same layout: what a colour memo serves.
bool takesColourMemo(cmsUInt32Number inputType, cmsUInt32Number outputType)
{
    return inputType == outputType && T_BYTES(inputType) == 1 && T_CHANNELS(inputType) == 3
           && T_EXTRA(inputType) == 0 && !T_PLANAR(inputType);
}

} // namespace

void MVXCMMTransformLittleCMS::TransformDeleter::operator()(void *transform) const
{
    cmsDeleteTransform(transform);
}

MVXCMMTransformLittleCMS::MVXCMMTransformLittleCMS(const MVXCMMTransformBuilder &builder)
    : _serial(++transformsMade)
{
    if (builder.iccDataIn().isEmpty() || builder.iccDataOut().isEmpty())
        return;
    const auto layout = MVXPixelLayout::forFormat(builder.imageRep().format());
    if (!layout) {
        qCWarning(lcFolvio, "colour transform: no pixel layout for image format %d",
                  int(builder.imageRep().format()));
        return;
    }
    const MVXLittleCMS::Profile input = MVXLittleCMS::openProfile(builder.iccDataIn());
    const MVXLittleCMS::Profile output = MVXLittleCMS::openProfile(builder.iccDataOut());
    if (!input || !output) {
        qCWarning(lcFolvio, "colour transform: the %s profile cannot be read", input ? "destination" : "source");
        return;
    }

    // A colour lookup table for every transform, never the shortcuts Little CMS
    // would pick, so that all conversions of a document are made the same way.
    cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_FORCE_CLUT;
    if (builder.blackPointCompensation())
        flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    const cmsUInt32Number intent = littleCMSIntent(builder.intent());
    _inputType = layout->pixelType;

    if (!builder.iccDataDisplay().isEmpty()) {
        const MVXLittleCMS::Profile display = MVXLittleCMS::openProfile(builder.iccDataDisplay());
        if (!display) {
            qCWarning(lcFolvio, "colour transform: the display profile cannot be read");
            return;
        }
        _outputType = outputTypeFor(_inputType, display.get());
        _hTransform.reset(cmsCreateProofingTransform(input.get(), _inputType, display.get(), _outputType,
                                                     output.get(), intent, INTENT_RELATIVE_COLORIMETRIC,
                                                     flags | cmsFLAGS_SOFTPROOFING));
    } else {
        _outputType = outputTypeFor(_inputType, output.get());
        _hTransform.reset(cmsCreateTransform(input.get(), _inputType, output.get(), _outputType, intent, flags));
    }
    if (!_hTransform)
        qCWarning(lcFolvio, "colour transform: Little CMS made no transform for these profiles and pixels");
}

MVXCMMTransformLittleCMS::~MVXCMMTransformLittleCMS() = default;

bool MVXCMMTransformLittleCMS::acceptsLayout(const QImage &bitmap, const char *operation) const
{
    const auto layout = MVXPixelLayout::forFormat(bitmap.format());
    if (layout && layout->pixelType == _inputType)
        return true;
    qCWarning(lcFolvio, "colour transform: %s refused: image format %d is not the layout the transform was made for",
              operation, int(bitmap.format()));
    return false;
}

void MVXCMMTransformLittleCMS::transformInPlace(QImage &bitmap, QThreadPool *pool) const
{
    if (!_hTransform || bitmap.isNull() || !acceptsLayout(bitmap, "transformInPlace"))
        return;
    if (_outputType != _inputType) {
        qCWarning(lcFolvio, "colour transform: transformInPlace refused: the destination profile needs other pixels");
        return;
    }
    const MVXPixelLayout layout = *MVXPixelLayout::forFormat(bitmap.format());
    const MVXAlphaSteps alpha(layout.bytesPerSample, layout.alphaFirst);
    const int width = bitmap.width();
    const qsizetype bytesPerLine = bitmap.bytesPerLine();
    uchar *const bits = bitmap.bits(); // detaches here, on the calling thread
    void *const transform = _hTransform.get();

    if (takesColourMemo(_inputType, _outputType)) {
        forEachRowPiece(bitmap.height(), width, pool, [&](int first, int end) {
            MVXColourMemo &memo = MVXColourMemo::memoFor(_serial);
            for (int y = first; y < end; ++y)
                memo.transformRow(transform, bits + y * bytesPerLine, width);
        });
        return;
    }
    forEachRowPiece(bitmap.height(), width, pool, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar *const row = bits + y * bytesPerLine;
            if (layout.premultiplied)
                alpha.unpremultiply(row, width);
            cmsDoTransform(transform, row, row, cmsUInt32Number(width));
            if (layout.premultiplied)
                alpha.premultiply(row, width);
        }
    });
}

QImage MVXCMMTransformLittleCMS::transformBitmap(const QImage &bitmap, QThreadPool *pool) const
{
    if (!_hTransform || bitmap.isNull())
        return bitmap;
    if (!acceptsLayout(bitmap, "transformBitmap"))
        return {};
    // The new bitmap holds 3-byte RGB pixels: the transform must write exactly
    // those, or rows of wider pixels would run past the end of each row.
    if (_outputType != TYPE_RGB_8) {
        qCWarning(lcFolvio, "colour transform: transformBitmap refused: the transform writes %u bytes per pixel, "
                            "the new bitmap holds 8-bit RGB",
                  (T_CHANNELS(_outputType) + T_EXTRA(_outputType)) * T_BYTES(_outputType));
        return {};
    }
    QImage result(bitmap.size(), QImage::Format_RGB888);
    if (result.isNull()) {
        qCWarning(lcFolvio, "colour transform: no memory for a bitmap of %d × %d pixels", bitmap.width(),
                  bitmap.height());
        return {};
    }
    const int width = bitmap.width();
    const uchar *const source = bitmap.constBits();
    const qsizetype sourceBytesPerLine = bitmap.bytesPerLine();
    uchar *const destination = result.bits();
    const qsizetype destinationBytesPerLine = result.bytesPerLine();
    void *const transform = _hTransform.get();

    forEachRowPiece(bitmap.height(), width, pool, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            cmsDoTransform(transform, source + y * sourceBytesPerLine, destination + y * destinationBytesPerLine,
                           cmsUInt32Number(width));
    });
    return result;
}
