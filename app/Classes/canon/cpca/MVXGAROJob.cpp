#include "MVXGAROJob.h"

#include "canon/MVXCanonLog.h"
#include "canon/MVXRGBXBand.h"
#include "canon/cpca/MVXCanonBandSource.h"
#include "canon/cpca/MVXCanonJobMedia.h"

#include "platform/PoolTasks.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// The library hands its output over in chunks of exactly this size, the last one aside.
constexpr int32_t outputChunkBytes = 65534;
// Compression 256: run-length for a band's first row, delta rows after it; skip white rows.
constexpr int32_t compressionMode = 256;
constexpr int32_t skipBlankRows = 1;
// Row-buffer slots of the red, green and blue planes.
constexpr int redSlot = 8;

// The one environment variable of a job that saves paper.
const char *const savePaperVariables[] = {"SAVE_PAPER", "ON"};

int32_t tenths(double millimetres)
{
    return static_cast<int32_t>(millimetres * 10.0);
}

// The library's row compression spread over the pool, the job's thread taking part.
void runGaroTasks(void *, GAROLib_TaskFunc_t_ task, void *taskContext, int32_t count)
{
    platform::runTasksTakingPart(count, [task, taskContext](int index) { task(taskContext, index); });
}

// Rows of a band split into planes per task.
constexpr int splitRows = 8;

// Whether every pixel of a row of 4-byte pixels, alpha last, is opaque.
bool isOpaqueRow(const uchar *pixels, int width)
{
    uchar alpha = 255;
    for (int x = 0; x < width; ++x)
        alpha &= pixels[4 * x + 3];
    return alpha == 255;
}

// A row of 4-byte pixels, colour first, into three planes as it is: the rows
// of a photograph, opaque, split without a test per pixel.
void splitOpaqueRow(const uchar *pixels, int width, uint8_t *red, uint8_t *green, uint8_t *blue)
{
    for (int x = 0; x < width; ++x) {
        red[x] = pixels[4 * x];
        green[x] = pixels[4 * x + 1];
        blue[x] = pixels[4 * x + 2];
    }
}

} // namespace

std::unique_ptr<MVXGAROJob> MVXGAROJob::create(ProcessBlock block, PageNameLookup pageNames)
{
    std::unique_ptr<MVXGAROJob> job(new MVXGAROJob(std::move(block), std::move(pageNames)));
    job->_garo.reset(GAROLib_Create(outputChunkBytes, job.get(), &MVXGAROJob::write));
    if (!job->_garo) {
        qCWarning(lcCanon, "GAROLib create error.");
        return nullptr;
    }
    GAROLib_SetTaskRunner(job->_garo.get(), nullptr, &runGaroTasks);
    GAROLib_InitPrintSetting(&job->_printsetting);
    return job;
}

MVXGAROJob::MVXGAROJob(ProcessBlock block, PageNameLookup pageNames)
    : _block(std::move(block)), _pageNames(std::move(pageNames))
{
}

MVXGAROJob::~MVXGAROJob() = default;

int32_t MVXGAROJob::write(void *context, const uint8_t *bytes, uint64_t length, int32_t last)
{
    auto *job = static_cast<MVXGAROJob *>(context);
    if (job == nullptr || !job->_block)
        return -1;
    return job->_block(bytes, length, last != 0);
}

void MVXGAROJob::changeIf(bool differs)
{
    if (differs)
        _printSettingChanged = true;
}

void MVXGAROJob::setResolution(const QSizeF &dpi)
{
    const auto h = static_cast<uint16_t>(dpi.width());
    const auto v = static_cast<uint16_t>(dpi.height());
    changeIf(h != _printsetting.HResolution || v != _printsetting.VResolution);
    _printsetting.HResolution = h;
    _printsetting.VResolution = v;
}

void MVXGAROJob::setPageSize(const tagMDTYPE &pageType)
{
    const QString name = _pageNames ? _pageNames(pageType.Size) : QString();
    if (!name.isEmpty()) {
        // At most 31 bytes and the terminator.
        const QByteArray utf8 = name.toUtf8().left(sizeof _printsetting.PaperSizeName - 1);
        if (utf8 != QByteArray(_printsetting.PaperSizeName)) {
            std::memset(_printsetting.PaperSizeName, 0, sizeof _printsetting.PaperSizeName);
            std::memcpy(_printsetting.PaperSizeName, utf8.constData(), size_t(utf8.size()));
            _printSettingChanged = true;
        }
        return;
    }
    changeIf(pageType.Width != _printsetting.PaperWidth || pageType.Height != _printsetting.PaperHeight ||
             std::strcmp(_printsetting.PaperSizeName, "CUSTOM") != 0);
    std::memset(_printsetting.PaperSizeName, 0, sizeof _printsetting.PaperSizeName);
    std::strcpy(_printsetting.PaperSizeName, "CUSTOM");
    _printsetting.PaperWidth = pageType.Width;
    _printsetting.PaperHeight = pageType.Height;
}

void MVXGAROJob::setMargins(const MVXMargins &marginsMm)
{
    const int32_t top = tenths(marginsMm.top);
    const int32_t bottom = tenths(marginsMm.bottom);
    const int32_t left = tenths(marginsMm.left);
    const int32_t right = tenths(marginsMm.right);
    changeIf(top != _printsetting.MarginTop || bottom != _printsetting.MarginBottom ||
             left != _printsetting.MarginLeft || right != _printsetting.MarginRight);
    _printsetting.MarginTop = top;
    _printsetting.MarginBottom = bottom;
    _printsetting.MarginLeft = left;
    _printsetting.MarginRight = right;
}

void MVXGAROJob::setTablesForPrintMediaQualityResolution(const MVXCanonJobMedia &media,
                                                          const MVXQualityResolution &quality)
{
    _tableData[0] = media.inputGammaTable();
    _tableData[1] = media.CSCTableForQuality(quality);
    _tableData[2] = media.outputGammaTableForQuality(quality);
    _tableData[3] = media.resolutionConversionTableForQuality(quality);
    _tableData[4] = media.errorDiffusionTableForQuality(quality);
    _tableData[5] = media.indexDataTableForQuality(quality);
    for (int i = 0; i < 6; ++i) {
        const QByteArray &data = _tableData[i];
        _table[i] = GAROLib_ImageProcTable_t_{data.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(data.constData()),
                                              static_cast<int32_t>(data.size())};
        _printsetting.ImgProcTables[i] = &_table[i];
    }
    _printSettingChanged = true;
}

void MVXGAROJob::setSavePaper(bool savePaper)
{
    if (savePaper == _savePaper)
        return;
    _savePaper = savePaper;
    _printsetting.GAROEnv = savePaper ? GAROLib_Env_t_{1, savePaperVariables} : GAROLib_Env_t_{0, nullptr};
    _printSettingChanged = true;
}

int32_t MVXGAROJob::startData()
{
    const int32_t status = GAROLib_StartData(_garo.get());
    if (status != 0)
        qCWarning(lcCanon, "StartGAROData error=%d", status);
    return status;
}

int32_t MVXGAROJob::endData()
{
    const int32_t status = GAROLib_EndData(_garo.get());
    if (status != 0)
        qCWarning(lcCanon, "EndGAROData error=%d", status);
    return status;
}

int32_t MVXGAROJob::startPage()
{
    const int32_t status = GAROLib_StartPage(_garo.get(), _printSettingChanged ? &_printsetting : nullptr);
    _printSettingChanged = false;
    if (status != 0)
        qCWarning(lcCanon, "StartPage error=%d", status);
    return status;
}

int32_t MVXGAROJob::endPage()
{
    const int32_t status = GAROLib_EndPage(_garo.get(), 0);
    if (status != 0)
        qCWarning(lcCanon, "EndPage error=%d", status);
    return status;
}

int32_t MVXGAROJob::sendImageManualCutPositions(MVXCanonBandSource &bands, const QList<double> &cutPositions)
{
    ImageRead read;
    read.bands = &bands;
    read.cutPositions = &cutPositions;
    _imageRead = &read;
    const int32_t status =
        GAROLib_SendImageData(_garo.get(), 0, 0, compressionMode, skipBlankRows, this, &MVXGAROJob::readRows);
    _imageRead = nullptr;
    if (status != 0)
        qCWarning(lcCanon, "SendImageData error=%d", status);
    return status;
}

int32_t MVXGAROJob::readRows(void *context, GAROLib_RowBuffer_t_ rowBuffers[GAROLIB_PLANE_SLOTS])
{
    ImageRead &read = *static_cast<MVXGAROJob *>(context)->_imageRead;
    QRectF bandRect;
    const QImage pulled = read.bands->nextBand(bandRect);
    // A print run's band (premultiplied RGBA) is split as it is, its pixels
    // that are not opaque unpremultiplied on the way as a conversion would:
    // no copy of every band. Any other layout is converted once.
    const bool premultiplied = pulled.format() == QImage::Format_RGBA8888_Premultiplied;
    const QImage band = premultiplied ? pulled : rgbxBand(pulled);
    const int rows = band.isNull() ? 0 : static_cast<int>(bandRect.height());
    if (rows <= 0)
        return 0; // no rows end the image
    if (rows > band.height())
        return GAROLIB_ERR_PRECONDITION;
    const int width = band.width();
    // Every band is checked against the buffers: a larger band than the ones
    // before gets larger buffers instead of being written past their end.
    const size_t bytes = size_t(width) * size_t(rows);
    for (auto &plane : read.planes) {
        if (plane.size() < bytes)
            plane.resize(bytes);
    }
    const auto splitStrip = [&](int strip) {
        const int first = strip * splitRows;
        for (int y = first; y < std::min(first + splitRows, rows); ++y) {
            const uchar *pixel = band.constScanLine(y);
            uint8_t *red = read.planes[0].data() + size_t(y) * size_t(width);
            uint8_t *green = read.planes[1].data() + size_t(y) * size_t(width);
            uint8_t *blue = read.planes[2].data() + size_t(y) * size_t(width);
            if (!premultiplied || isOpaqueRow(pixel, width)) {
                splitOpaqueRow(pixel, width, red, green, blue);
                continue;
            }
            for (int x = 0; x < width; ++x, pixel += 4) {
                if (pixel[3] != 255) {
                    const QRgb colour = qUnpremultiply(qRgba(pixel[0], pixel[1], pixel[2], pixel[3]));
                    red[x] = uint8_t(qRed(colour));
                    green[x] = uint8_t(qGreen(colour));
                    blue[x] = uint8_t(qBlue(colour));
                    continue;
                }
                red[x] = pixel[0];
                green[x] = pixel[1];
                blue[x] = pixel[2];
            }
        }
    };
    platform::runTasksTakingPart((rows + splitRows - 1) / splitRows, splitStrip);
    // The rows are the planes' now: the band's bitmap may take the next band
    // while this one is compressed.
    read.bands->releaseBand();
    // A manual cut prints as a full-width black row.
    for (const double cut : *read.cutPositions) {
        const QPointF point = read.bands->transformPoint(QPointF(0, static_cast<float>(cut)));
        if (point.x() < bandRect.left() || point.x() > bandRect.right() || point.y() < bandRect.top())
            continue;
        const auto row = static_cast<int64_t>(point.y() - bandRect.top());
        if (row >= rows)
            continue;
        for (auto &plane : read.planes)
            std::memset(plane.data() + size_t(row) * size_t(width), 0, size_t(width));
    }
    for (int p = 0; p < 3; ++p)
        rowBuffers[redSlot + p] = GAROLib_RowBuffer_t_{read.planes[p].data(), width, rows, width};
    return 0;
}
