/*
 * Drives one MVXIVECJob from the calls of a print run. create() checks the settings, so the
 * constructor can use them unchecked and work out the last row to send. startJob() must come
 * first, as it makes the job and ties its data to the run's output block. Each page then opens a
 * data block in startPage(), grows it band by band in sendBand(), and hands it over in endPage()
 * or abortPage().
 */
#include "MVXIVECPrintEncoder.h"

#include "canon/ivec/MVXIVECJob.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityEpson.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include <QDir>

#include <cmath>

namespace {

const QString kIvecDomain = QStringLiteral("folvio.print.ivec");

} // namespace

platform::Result<std::shared_ptr<MVXPrintEncoder>> MVXIVECPrintEncoder::create(const MVXCanonPrintSettings &settings)
{
    // The casts give null both for a missing object and for one of another kind, so one test
    // covers both.
    auto media = std::dynamic_pointer_cast<MVXPrintMediaEpson>(settings.media);
    auto quality = std::dynamic_pointer_cast<MVXPrintQualityEpson>(settings.quality);
    if (!media || !quality)
        return platform::Error{kIvecDomain, 1, QStringLiteral("the media or print quality is not one of the printer's")};
    if (!settings.paperSource || !settings.pageSize)
        return platform::Error{kIvecDomain, 2, QStringLiteral("no paper source or page size to print on")};
    auto profile = MVXPrintConfiguration::outputProfile(quality.get(), settings.inkSetName);
    if (!profile.ok())
        return profile.error();
    return std::shared_ptr<MVXPrintEncoder>(
        new MVXIVECPrintEncoder(settings, std::move(media), std::move(quality), std::move(*profile)));
}

QString MVXIVECPrintEncoder::installedCompressorPath(const QString &programFolder)
{
    // The path is absolute but keeps its "..": a program in /opt/app/bin gives
    // /opt/app/bin/../lib/folvio/ and the library's name.
    return QDir(programFolder).absoluteFilePath(QStringLiteral("../lib/folvio/libcnwssgrc.so"));
}

// The resolution is read through the member _quality, since the parameter has been moved from by
// then; this relies on _quality being declared before _inputResolution.
MVXIVECPrintEncoder::MVXIVECPrintEncoder(const MVXCanonPrintSettings &settings,
                                         std::shared_ptr<MVXPrintMediaEpson> media,
                                         std::shared_ptr<MVXPrintQualityEpson> quality, QByteArray outputProfile)
    : _settings(settings), _media(std::move(media)), _quality(std::move(quality)),
      _outputProfile(std::move(outputProfile)),
      _inputResolution(_quality->inputResolutionForDetailSetting(settings.finestDetails))
{
    const MVXPaperSource &source = *_settings.paperSource;
    const QSize dpi(int(_inputResolution.width()), int(_inputResolution.height()));
    const MVXDotMargins margins = source.marginDots(dpi, _settings.borderless);
    // The limit is counted from the normal top margin even when the height comes from borderless
    // margins. With 6600 dots of page and normal margins of 100 and 100 it is 100 + 6400 = 6500;
    // borderless margins of -50 and -50 would make it 100 + 6700 = 6800.
    const qint64 normalTop = source.marginDots(dpi, false).top;
    const auto pageHeight = qint64(std::llround(_settings.pageSize->sizeInInches().height() * dpi.height()));
    const qint64 printableHeight = pageHeight - margins.top - margins.bottom;
    _printableLimit = normalTop + printableHeight;
}

// Defined here, where MVXIVECJob is a complete type, as the unique_ptr needs to delete it.
MVXIVECPrintEncoder::~MVXIVECPrintEncoder() = default;

platform::Result<void> MVXIVECPrintEncoder::startJob(OutputBlock output)
{
    // Kept in a member because the job's callback reaches it through `this` after this call has
    // returned.
    _output = std::move(output);
    const QString compressor =
        _settings.compressorPath.isEmpty() ? installedCompressorPath() : _settings.compressorPath;
    _job = std::make_unique<MVXIVECJob>(
        [this](const QByteArray &data, platform::Error *error) {
            // A refusal by the output becomes the job's own failure; the caller may pass no error
            // to fill.
            if (_output(data))
                return true;
            if (error)
                *error = platform::Error{kIvecDomain, 3, QStringLiteral("the print job refused the printer data")};
            return false;
        },
        compressor);
    const MVXPageSize &pageSize = *_settings.pageSize;
    _job->setJobName(_settings.documentName);
    _job->setUserName(_settings.userName);
    _job->setComputerName(_settings.hostName);
    _job->setBorderless(_settings.borderless);
    _job->setPrintQuality(_quality->canonProPrintQuality());
    // The graphics resolution follows the vertical input resolution.
    _job->setHorizontalGraphicsResolution(quint64(std::max(0.0, _inputResolution.height())));
    _job->setPrintBitDepth(_quality->canonProBitDepth());
    _job->setPaperSource(_settings.paperSource->paperSourceID(_settings.borderless));
    _job->setCustomPaperType(_media->canonProPaperTypeID());
    // A size with an IVEC dictionary is sent by it; any other goes by its millimetres.
    if (const QVariantMap dict = pageSize.ivecPageSizeDict(); !dict.isEmpty())
        _job->setPaperSizeDict(dict);
    else
        _job->setCustomPaperSize(pageSize.sizeInMillimeters());
    _job->setMargins(_settings.paperSource->marginMillimeters(_settings.borderless));
    platform::Error error;
    if (!_job->startJob(&error))
        return error;
    return {};
}

platform::Result<void> MVXIVECPrintEncoder::startPage(QSizeF size)
{
    if (!_job)
        return platform::Error{kIvecDomain, 4, QStringLiteral("the IVEC job was not started")};
    _columns.startPage(size, _inputResolution);
    // Replaces the block of the page before, so no bands carry over.
    _pageData = _job->startPage();
    return {};
}

platform::Result<void> MVXIVECPrintEncoder::sendBand(const QImage &band, const QRectF &destination)
{
    // Rows below the printable height go nowhere; a band reaching past it
    // still sends the rows above it.
    const double rows = std::min(destination.bottom(), double(_printableLimit)) - destination.top();
    // With a limit of 6500, a band over rows 6400 to 6656 keeps 100 rows; the next, from 6656,
    // gives -156 and is skipped as a success.
    if (rows < 1.0)
        return {};
    QRectF kept = destination;
    // Only whole rows are kept; the rectangle is shortened, not the band's image.
    kept.setHeight(std::floor(rows));
    const platform::Result<QByteArray> compressed = _job->compressBitmapBandRect(_columns.printable(band), kept);
    if (!compressed.ok())
        return compressed.error();
    _pageData += compressed.value();
    return {};
}

platform::Result<void> MVXIVECPrintEncoder::endPage()
{
    platform::Error error;
    // Uses the job unchecked: a successful startPage() must have come before.
    if (!_job->endPageError(_pageData, &error))
        return error;
    return {};
}

void MVXIVECPrintEncoder::abortPage()
{
    // May come before any job exists; a failure here is dropped, as there is no result to carry
    // it.
    if (_job)
        _job->endPageError(_pageData, nullptr);
}

platform::Result<void> MVXIVECPrintEncoder::endJob()
{
    if (!_job)
        return platform::Error{kIvecDomain, 4, QStringLiteral("the IVEC job was not started")};
    platform::Error error;
    if (!_job->endJob(&error))
        return error;
    return {};
}
