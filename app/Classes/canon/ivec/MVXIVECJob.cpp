/*
 * Drives a print run by turning the stored settings into command documents and the page images
 * into compressed raster bytes, both handed to the output block through send(). startJob() loads
 * the compressor and sends three documents; the caller then gathers a page from startPage() and
 * the band results, and endPageError() closes, announces and sends it. The first error is stored
 * in _failure, which the sending methods and the band compression check before doing anything, so
 * it ends the run for this object. The static document builders neither read nor change that
 * state.
 */
#include "MVXIVECJob.h"

#include "canon/MVXCanonBuildSettings.h"
#include "canon/MVXCanonLog.h"
#include "canon/MVXRGBXBand.h"
#include "canon/ivec/MVXIVECErrors.h"
#include "canon/ivec/MVXRasterCompressor.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Parameter = MVXIVECCommandDocument::Parameter;
using Form = MVXIVECCommandDocument::Form;

const QString print = QStringLiteral("print");
const QString maintenance = QStringLiteral("maintenance");
const QString jobIDName = QStringLiteral("ivec:jobID");
// The job ID every print job of ours carries; the printer gives its own IDs only to maintenance jobs.
const QString printJobID = QStringLiteral("00000002");

Parameter text(const QString &name, const QString &value)
{
    return Parameter{name, value, false, {}};
}

Parameter cdata(const QString &name, const QString &value)
{
    return Parameter{name, value, true, {}};
}

Parameter jobInfo(const QString &jobID)
{
    return Parameter{QStringLiteral("ivec:jobinfo"), {}, false, {{QStringLiteral("jobID"), jobID}}};
}

// A print job query: the job and an empty status list, or nothing without a job ID.
QList<Parameter> jobQuery(const QString &jobID)
{
    if (jobID.isEmpty())
        return {};
    return {jobInfo(jobID), text(QStringLiteral("ivec:status_detail_list"), {})};
}

// Millimetres to the hundredths of a millimetre of SetConfiguration, truncated toward zero.
qint64 hundredths(double millimetres)
{
    // For example, 12.349 mm gives 1234 and -2.546 mm gives -254, since the cast drops the
    // fraction.
    return static_cast<qint64>(millimetres * 100.0);
}

// Where the printer may put ink on the page, in hundredths of a millimetre.
struct PageGeometry
{
    QString mediaID;
    bool custom = false;
    qint64 width = 0;
    qint64 height = 0;
    qint64 left = 340;
    qint64 top = 300;
    qint64 bottom = 500;

    // The left margin is taken off both sides, so no right margin is stored. A width of 21000 with
    // left 340 leaves 21000 - 680 = 20320; a negative borderless left of -300 widens it to 21600.
    qint64 areaWidth() const { return width - 2 * left; }
    qint64 areaHeight() const { return height - top - bottom; }
};

// A job without page-size dictionary is a custom size, borderless or not: a
// borderless custom page would otherwise be sent without size and with a
// negative print area.
PageGeometry pageGeometry(const QVariantMap &dict, const QSizeF &customMm, bool borderless, const MVXMargins &margins)
{
    PageGeometry page;
    if (dict.isEmpty()) {
        page.custom = true;
        page.mediaID = QStringLiteral("UserDefinitionSize");
        page.width = hundredths(customMm.width());
        page.height = hundredths(customMm.height());
    } else {
        // A key absent from the dictionary reads as an empty string or 0. With the bordered
        // margins a zero size gives a negative area, which setPrintConfiguration() turns into an
        // error.
        page.mediaID = dict.value(QStringLiteral("IVEC_ID")).toString();
        page.width = dict.value(QStringLiteral("IVEC_MediaWidth")).toLongLong();
        page.height = dict.value(QStringLiteral("IVEC_MediaHeight")).toLongLong();
    }
    // Borderless takes all three margins from the job, even for letter and legal. The wider 640
    // applies only to bordered pages named by the dictionary: a bordered custom page carries the
    // ID UserDefinitionSize and keeps 340, whatever its size. A letter width of 21590 then leaves
    // 21590 - 1280 = 20310.
    if (borderless) {
        page.left = hundredths(margins.left);
        page.top = hundredths(margins.top);
        page.bottom = hundredths(margins.bottom);
    } else if (page.mediaID == QLatin1String("na_letter_8.5x11in") || page.mediaID == QLatin1String("na_legal_8.5x14in")) {
        page.left = 640;
    }
    return page;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

MVXIVECJob::MVXIVECJob(OutputBlock block, QString compressorPath)
    : _block(std::move(block)), _compressorPath(std::move(compressorPath))
{
}

MVXIVECJob::~MVXIVECJob() = default;

// Stores the failure only if there is none yet, then reports the stored one, so the caller may get
// an earlier error than the one passed in. With a null error pointer it only records.
bool MVXIVECJob::fail(platform::Error failure, platform::Error *error)
{
    if (!_failure)
        _failure = std::move(failure);
    return failed(error);
}

bool MVXIVECJob::failed(platform::Error *error) const
{
    if (error != nullptr && _failure)
        *error = *_failure;
    return false;
}

bool MVXIVECJob::send(const QByteArray &data, platform::Error *error)
{
    if (_failure)
        return failed(error);
    // Filled in beforehand so that a block that returns false without setting an error still
    // leaves a usable one. A job built without a block ends here too, with code 0.
    platform::Error refusal{MVXIVECErrors::domain, 0, QStringLiteral("The printer data was refused")};
    if (_block && _block(data, &refusal))
        return true;
    return fail(refusal, error);
}

bool MVXIVECJob::startJob(platform::Error *error)
{
    if (_failure)
        return failed(error);
    auto compressor = MVXRasterCompressor::open(_compressorPath);
    if (!compressor) {
        qCWarning(lcCanon, "%s", qUtf8Printable(compressor.error().description));
        return fail(compressor.error(), error);
    }
    _compressor = compressor.value();
    // Built before the first send because it is the one document here that can fail. Sending
    // StartJob first would leave a job open at the printer: the stored failure would then also
    // hold back EndJob.
    const auto configuration = setPrintConfiguration();
    if (!configuration)
        return fail(configuration.error(), error);
    return send(startPrintJob(), error) && send(setPrintJobConfiguration(), error) &&
           send(configuration.value(), error);
}

// Only builds the bytes that open a page; the caller appends the bands to them. The first literal
// is split before E because E is a hex digit and \x1bE would be read as a single escape. A
// resolution of 600 is inserted as ESC*t600R between the two fixed parts.
QByteArray MVXIVECJob::startPage() const
{
    // Universal exit, job start, reset, then the raster configuration: 8 data bytes.
    static const QByteArray opening = QByteArrayLiteral("\x1b%-12345X\x1b%0A\x1b"
                                                        "E\x1b$v8W\x02\x03\x02\x08\x03\x08\x04\x08");
    // Cursor to the origin, raster start, compression method 4 (seeded rows), no offset.
    static const QByteArray rasterStart = QByteArrayLiteral("\x1b*p0X\x1b*p0Y\x1b*r0A\x1b*b4M\x1b*b0Y");
    QByteArray prologue = opening;
    prologue += "\x1b*t" + QByteArray::number(_horizontalGraphicsResolution) + 'R';
    prologue += rasterStart;
    return prologue;
}

platform::Result<QByteArray> MVXIVECJob::compressBitmapBandRect(const QImage &bitmap, const QRectF &bandRect)
{
    if (_failure)
        return *_failure;
    // Truncated, so a height of 128.9 gives 128 rows. A band below one row is an empty success,
    // not an error, and does not need a started job.
    const int rows = static_cast<int>(bandRect.height());
    if (rows <= 0)
        return QByteArray();
    // Without this check constScanLine() would be asked for rows past the end of the image. Both
    // cases are stored as failures, so the page cannot be sent with the band left out.
    if (rows > bitmap.height() || _compressor == nullptr) {
        const platform::Error error{MVXIVECErrors::domain, MVXIVECErrors::invalidBand,
                                    QStringLiteral("A band of %1 rows does not fit its bitmap of %2 rows, or the job "
                                                   "was not started")
                                        .arg(rows)
                                        .arg(bitmap.height())};
        fail(error, nullptr);
        return error;
    }
    // Red, green, blue and one skipped byte per pixel.
    const QImage pixels = rgbxBand(bitmap);
    const int width = pixels.width();
    std::array<std::vector<std::uint8_t>, 3> planes;
    std::array<std::vector<std::uint8_t>, 3> seeds;
    for (int p = 0; p < 3; ++p) {
        planes[p].resize(width);
        seeds[p].resize(width);
    }
    // One buffer serves all planes, so each result must be appended to the band before the next
    // compress() call. A width of 10 gets 32 bytes, a width of 5000 gets 10000.
    std::vector<std::uint8_t> destination(MVXRasterCompressor::destinationSize(width));
    // V introduces a plane with more to follow, W the last plane of the row, so blue must stay
    // last.
    static const char planeLetters[3] = {'V', 'V', 'W'};

    QByteArray band;
    for (int row = 0; row < rows; ++row) {
        const uchar *pixel = pixels.constScanLine(row);
        for (int x = 0; x < width; ++x, pixel += 4) {
            planes[0][x] = pixel[0];
            planes[1][x] = pixel[1];
            planes[2][x] = pixel[2];
        }
        for (int p = 0; p < 3; ++p) {
            // The seed never crosses a band: the printer restarts it with every plain row.
            const std::uint8_t *seed = row == 0 ? nullptr : seeds[p].data();
            const int length = _compressor->compress(destination.data(), seed, planes[p].data(), width);
            if (length < 0) {
                qCWarning(lcCanon, "SGRC_Compress error=%d", length);
                const platform::Error error{MVXIVECErrors::domain, MVXIVECErrors::compressionFailed,
                                            QStringLiteral("SGRC_Compress error=%1").arg(length)};
                fail(error, nullptr);
                return error;
            }
            // The count covers the compressed bytes alone: 57 bytes of red give ESC*b57V followed
            // by those 57 bytes.
            band += "\x1b*b" + number(length) + planeLetters[p];
            band.append(reinterpret_cast<const char *>(destination.data()), length);
        }
        // Makes the row just read the seed of the next one by exchanging buffers instead of
        // copying. The older row left in planes is fully overwritten by the next pass. The seed is
        // the uncompressed row, not the compressed output.
        std::swap(planes, seeds);
    }
    return band;
}

bool MVXIVECJob::endPageError(QByteArray &pageData, platform::Error *error)
{
    if (_failure)
        return failed(error);
    // End of raster, job end, universal exit.
    pageData += QByteArrayLiteral("\x1b*rC\x1b$E\x1b%-12345X");
    // The length is taken after the epilogue is appended, so the 16 closing bytes count: 1000
    // bytes of page data are announced as 1016. SendData must go directly before the data it
    // measures. pageData keeps the epilogue, so the next page needs a fresh startPage() result.
    return send(sendPrintData(static_cast<quint64>(pageData.size())), error) && send(pageData, error);
}

bool MVXIVECJob::endJob(platform::Error *error)
{
    return send(endPrintJob(), error);
}

QByteArray MVXIVECJob::startPrintJob() const
{
    // The prefix of vcn:jkey1 is declared by build() only for the operation StartJob. The three
    // names are free text and go out as CDATA, the rest as escaped text.
    return MVXIVECCommandDocument::build(QStringLiteral("StartJob"), print,
                                         {text(jobIDName, printJobID), text(QStringLiteral("ivec:bidi"), QStringLiteral("0")),
                                          cdata(QStringLiteral("ivec:jobname"), _jobName),
                                          cdata(QStringLiteral("ivec:username"), _userName),
                                          cdata(QStringLiteral("ivec:computername"), _computerName),
                                          text(QStringLiteral("vcn:jkey1"), MVXCanonBuildSettings::ivecJobKey())},
                                         Form::Printed);
}

QByteArray MVXIVECJob::setPrintJobConfiguration()
{
    return MVXIVECCommandDocument::build(QStringLiteral("SetJobConfiguration"), print,
                                         {text(jobIDName, printJobID),
                                          text(QStringLiteral("ivec:mismatch_mode"), QStringLiteral("auto")),
                                          text(QStringLiteral("ivec:paper_size_detection"), QStringLiteral("auto"))},
                                         Form::Printed);
}

platform::Result<QByteArray> MVXIVECJob::setPrintConfiguration() const
{
    const PageGeometry page = pageGeometry(_paperSizeDict, _customPaperSize, _borderless, _margins);
    // Catches zero and negative areas: a custom width of 6 mm gives 600 - 680 = -80 with the
    // bordered margins.
    if (page.areaWidth() <= 0 || page.areaHeight() <= 0)
        return platform::Error{MVXIVECErrors::domain, MVXIVECErrors::invalidPageGeometry,
                               QStringLiteral("The page size %1 (%2 x %3 hundredths of a millimetre) leaves no print area")
                                   .arg(page.mediaID)
                                   .arg(page.width)
                                   .arg(page.height)};
    QList<Parameter> parameters{
        text(jobIDName, printJobID),
        text(QStringLiteral("ivec:inputbin"), QStringLiteral("inputbin_p%1").arg(_paperSource)),
        text(QStringLiteral("ivec:papertype"), QStringLiteral("custom-media-type-canon-custom")),
        text(QStringLiteral("ivec:custom_papertype"), _customPaperType),
        text(QStringLiteral("ivec:printquality"), QString::number(_printQuality)),
        text(QStringLiteral("ivec:printcolormode"), QStringLiteral("color")),
        text(QStringLiteral("ivec:printcolormode_intent"), QStringLiteral("none")),
        text(QStringLiteral("ivec:papersize"), page.mediaID),
    };
    if (page.custom) {
        parameters << text(QStringLiteral("ivec:papersize_custom_width"), QString::number(page.width))
                   << text(QStringLiteral("ivec:papersize_custom_height"), QString::number(page.height));
    }
    parameters << text(QStringLiteral("ivec:printarea_left"), QString::number(page.left))
               << text(QStringLiteral("ivec:printarea_top"), QString::number(page.top))
               << text(QStringLiteral("ivec:printarea_width"), QString::number(page.areaWidth()))
               << text(QStringLiteral("ivec:printarea_height"), QString::number(page.areaHeight()))
               << text(QStringLiteral("ivec:borderlessprint"), _borderless ? QStringLiteral("ON") : QStringLiteral("OFF"));
    for (const char *name : {"ivec:printhead_way", "ivec:dryingtime_between_pages", "ivec:calibration", "ivec:papergap",
                             "ivec:clearcoat", "ivec:paper_vacuum"})
        parameters << text(QString::fromLatin1(name), QStringLiteral("auto"));
    return MVXIVECCommandDocument::build(QStringLiteral("SetConfiguration"), print, parameters, Form::Printed);
}

QByteArray MVXIVECJob::sendPrintData(quint64 byteCount)
{
    // byteCount is the size of the one block that follows; endPageError() sends a whole page that
    // way, with ivec:continue OFF.
    return MVXIVECCommandDocument::build(QStringLiteral("SendData"), print,
                                         {text(jobIDName, printJobID),
                                          text(QStringLiteral("ivec:format"), QStringLiteral("SGRaster")),
                                          text(QStringLiteral("ivec:datasize"), QString::number(byteCount)),
                                          text(QStringLiteral("ivec:continue"), QStringLiteral("OFF"))},
                                         Form::Printed);
}

QByteArray MVXIVECJob::endPrintJob()
{
    return MVXIVECCommandDocument::build(
        QStringLiteral("EndJob"), print,
        {text(jobIDName, printJobID), text(QStringLiteral("ivec:impression_num"), QStringLiteral("1"))}, Form::Printed);
}

QByteArray MVXIVECJob::getPrintCapability()
{
    return MVXIVECCommandDocument::build(QStringLiteral("GetCapability"), print, {}, Form::Printed);
}

QByteArray MVXIVECJob::cancelPrintJob(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("CancelJob"), print, {text(jobIDName, jobID)}, Form::Plain);
}

QByteArray MVXIVECJob::getPrintConfiguration(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("GetConfiguration"), print, jobQuery(jobID), Form::Plain);
}

QByteArray MVXIVECJob::getPrintStatus(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("GetStatus"), print, jobQuery(jobID), Form::Plain);
}

// Carries no job ID, as the printer assigns one that the later maintenance documents must pass
// back. build() adds the vendor namespace here too, since it looks at the operation name and not
// at the service.
QByteArray MVXIVECJob::startMaintenanceJob()
{
    return MVXIVECCommandDocument::build(QStringLiteral("StartJob"), maintenance,
                                         {text(QStringLiteral("ivec:bidi"), QStringLiteral("1")),
                                          text(QStringLiteral("ivec:username"), {}),
                                          text(QStringLiteral("ivec:computername"), {}),
                                          text(QStringLiteral("ivec:job_description"), {})},
                                         Form::Plain);
}

QByteArray MVXIVECJob::setMaintenanceJobConfiguration(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("SetJobConfiguration"), maintenance, {text(jobIDName, jobID)},
                                         Form::Plain);
}

QByteArray MVXIVECJob::endMaintenanceJob(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("EndJob"), maintenance, {text(jobIDName, jobID)}, Form::Plain);
}

// Unlike getPrintStatus(), this writes the jobinfo element even for an empty ID and asks with no
// status list.
QByteArray MVXIVECJob::getMaintenanceStatus(const QString &jobID)
{
    return MVXIVECCommandDocument::build(QStringLiteral("GetStatus"), maintenance, {jobInfo(jobID)}, Form::Plain);
}

QByteArray MVXIVECJob::testPrint(const QString &jobID)
{
    return MVXIVECCommandDocument::build(
        QStringLiteral("TestPrint"), maintenance,
        {text(jobIDName, jobID), text(QStringLiteral("ivec:type"), QStringLiteral("nozzle_check"))}, Form::Plain);
}

// Differs from getPrintCapability() in service and form; both leave param_set without child
// elements.
QByteArray MVXIVECJob::getDeviceCapability()
{
    return MVXIVECCommandDocument::build(QStringLiteral("GetCapability"), QStringLiteral("device"), {}, Form::Plain);
}
