/*
 * Sends rendered bands to a Canon printer as a CPCA job. create() checks the settings, startJob()
 * describes the media and layout to the job, and startPage() starts a thread in which the job
 * takes bands from a handoff. sendBand() feeds that handoff from the caller's thread, and
 * endPage() or abortPage() closes it and joins the thread. Printer data leaves through the output
 * block; a refusal there is remembered, so that later errors can name it as the cause. On a roll a
 * page may be sent as several segments, each with its own startPage() and endPage().
 */
#include "MVXCPCAPrintEncoder.h"

#include "canon/cpca/MVXCPCAJob.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityCanon.h"
#include "printing/canon/MVXCPCARollSegments.h"
#include "printing/canon/MVXCanonBandHandoff.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "platform/Log.h"

#include <algorithm>
#include <utility>

namespace {

const QString kCpcaDomain = QStringLiteral("folvio.print.cpca");

platform::Error settingsError(int code, const QString &message)
{
    return platform::Error{kCpcaDomain, code, message};
}

} // namespace

// The constructor relies on these checks: its initialisers dereference the paper source and the
// page size.
platform::Result<std::shared_ptr<MVXPrintEncoder>> MVXCPCAPrintEncoder::create(const MVXCanonPrintSettings &settings)
{
    if (!settings.handle)
        return settingsError(1, QStringLiteral("the printer has no Canon model database entry"));
    auto media = std::dynamic_pointer_cast<MVXPrintMediaCanon>(settings.media);
    if (!media)
        return settingsError(2, QStringLiteral("the media is not one of the Canon printer's"));
    const auto *quality = dynamic_cast<const MVXPrintQualityCanon *>(settings.quality.get());
    if (!quality)
        return settingsError(3, QStringLiteral("the print quality is not one of the Canon printer's"));
    if (!settings.paperSource || !settings.pageSize)
        return settingsError(4, QStringLiteral("no paper source or page size to print on"));
    auto profile = MVXPrintConfiguration::outputProfile(quality, settings.inkSetName);
    if (!profile.ok())
        return profile.error();
    return std::shared_ptr<MVXPrintEncoder>(new MVXCPCAPrintEncoder(
        settings, std::move(media), quality->subtypeForDetailSetting(settings.finestDetails), std::move(*profile)));
}

MVXCPCAPrintEncoder::MVXCPCAPrintEncoder(const MVXCanonPrintSettings &settings,
                                         std::shared_ptr<MVXPrintMediaCanon> media, const MVXQualitySubtype &subtype,
                                         QByteArray outputProfile)
    : _settings(settings), _media(std::move(media)), _subtype(subtype), _outputProfile(std::move(outputProfile)),
      _marginsMm(MVXCPCARollSegments::marginsForAutoCut(settings.paperSource->marginMillimeters(settings.borderless),
                                                        settings.autoCut)),
      _customLengthPerPage(settings.paperSource->isRollBased() && !settings.pageSize->cpcaID())
{
}

// Destroying a thread that is still joinable ends the program, and the page thread uses this
// object's job and handoff, so an open page is closed first.
MVXCPCAPrintEncoder::~MVXCPCAPrintEncoder()
{
    if (_pageThread.joinable())
        abortPage();
}

// A printer with a hard disk gets the copies inside the job, set in startJob(). CUPS must then ask
// for one, or the copies would multiply.
int MVXCPCAPrintEncoder::cupsCopies(int requested) const
{
    return _settings.handle->hasHDD() ? 1 : requested;
}

quint64 MVXCPCAPrintEncoder::progressPageCount(quint64 pages) const
{
    return _customLengthPerPage && _settings.hasAutomaticCuts ? 0 : pages;
}

// Called before the first segment of a page: without the reset, the new page's bands would be
// expected at rows counted on from the page before.
void MVXCPCAPrintEncoder::beginPage(const QList<double> &manualCutRows)
{
    _manualCutRows = manualCutRows;
    _nextSegmentRow = 0;
}

platform::Error MVXCPCAPrintEncoder::jobError(const QString &fallback) const
{
    return _outputFailed ? _outputError : settingsError(6, fallback);
}

platform::Result<void> MVXCPCAPrintEncoder::startJob(OutputBlock output)
{
    _output = std::move(output);
    // The callback holds `this`, so the job must not outlive the encoder. The error is kept here
    // because sendPage() reports no more than success or failure.
    _job = MVXCPCAJob::create([this](const uint8_t *bytes, uint64_t count, platform::Error *error) {
        if (_output(QByteArrayView(bytes, qsizetype(count))))
            return true;
        _outputFailed = true;
        _outputError = settingsError(7, QStringLiteral("the print job refused the printer data"));
        if (error)
            *error = _outputError;
        return false;
    });
    if (!_job)
        return settingsError(8, QStringLiteral("the CPCA job attributes cannot be made"));
    const MVXCanonHandle &handle = *_settings.handle;
    const MVXPaperSource &source = *_settings.paperSource;
    const MVXPageSize &pageSize = *_settings.pageSize;
    _job->setJobName(_settings.documentName);
    _job->setJobOwner(_settings.userName);
    _job->setPrintMedia(_media);
    _job->setPrinterHandle(handle);
    _job->setMargins(_marginsMm);
    _job->setInputTray(qint16(handle.trayID(quint16(source.paperSourceID(_settings.borderless)))));
    _job->setInputResolutionQualityResolution(_subtype.inputResolution, _subtype.qualityResolution);
    _job->setPageNameLookup([table = _settings.pageSizeTable](quint16 id) {
        return MVXCanonDatabase::garoStringForID(id, table).value_or(QString());
    });
    const QSizeF sizeMm = pageSize.sizeInMillimeters();
    // A size with a CPCA id goes by that id. Without one, a sheet's size is fixed here for the
    // whole job, while a roll's length waits for startPage().
    if (const std::optional<quint32> id = pageSize.cpcaID())
        _job->setMediaSizeID(quint16(*id));
    else if (!_customLengthPerPage)
        _job->setCustomMediaSize(sizeMm);
    else
        // The job's header names the roll's width (and the shortest length);
        // every page or segment then carries its own length.
        _job->setCustomMediaSize(QSizeF(sizeMm.width(), 0));
    if (source.isRollBased())
        _job->setAutoCut(_settings.autoCut != 0 && _settings.hasAutomaticCuts && !pageSize.cpcaID());
    if (_settings.borderless)
        _job->setBorderlessRollWidth(sizeMm.width());
    // The counterpart of cupsCopies(). The clamp comes before the narrowing: 65536 would otherwise
    // wrap to 0 copies.
    if (handle.hasHDD())
        _job->setNumberOfCopies(quint16(std::clamp(_settings.copies, 1, 0xFFFF)));
    if (!_job->startJob(&_outputError))
        return jobError(QStringLiteral("the CPCA job did not start"));
    return {};
}

platform::Result<void> MVXCPCAPrintEncoder::startPage(QSizeF size)
{
    if (!_job)
        return settingsError(9, QStringLiteral("the CPCA job was not started"));
    // The segments of a page follow each other: the bands of this one begin
    // where the one before ended.
    const double firstRow = _nextSegmentRow;
    // Points become rows: a segment of 144 points at 600 dpi moves the next one's first row on by
    // 1200. This happens before the skip below, so a segment that is not sent still counts.
    _nextSegmentRow += size.height() * resolution().height() / 72.0;
    if (_customLengthPerPage) {
        const double lengthMm = MVXCPCARollSegments::lengthMm(size.height(), _marginsMm);
        // Borderless margins can leave a segment no paper at all: it is not sent.
        _skippingPage = lengthMm <= 0;
        // No thread is started for a skipped segment; sendBand() drops its bands and finishPage()
        // reports success.
        if (_skippingPage)
            return {};
        // Length and cuts are set before the page thread starts, since sendPage() uses the job
        // from there.
        _job->setCustomMediaSize(QSizeF(_settings.pageSize->sizeInMillimeters().width(), lengthMm));
        _job->setManualCuttingPositions(_manualCutRows);
    }
    _columns.startPage(size, resolution());
    _handoff = std::make_unique<MVXCanonBandHandoff>(firstRow);
    _pageSent = false;
    _pageThread = std::thread([this] {
        // `_pageSent` needs no lock: it is set before the thread starts and read after the join.
        // jobFinished() follows a failed sendPage() too, so the handoff learns that no more bands
        // will be taken.
        _pageSent = _job->sendPage(*_handoff);
        _handoff->jobFinished();
    });
    return {};
}

platform::Result<void> MVXCPCAPrintEncoder::sendBand(const QImage &band, const QRectF &destination)
{
    if (_skippingPage)
        return {};
    // The cut band shares the memory of the iterator's band, which is drawn over next, so push()
    // must not return before the job is done with the rows.
    if (!_handoff || !_handoff->push(_columns.printable(band), destination))
        return jobError(QStringLiteral("the CPCA job stopped taking bands"));
    return {};
}

bool MVXCPCAPrintEncoder::finishPage()
{
    // Clears the flag as it reads it, so that the next segment is not skipped by mistake.
    if (std::exchange(_skippingPage, false))
        return true;
    // No page is open: startPage() was not called, or the page has already been finished.
    if (!_pageThread.joinable())
        return false;
    // The order matters: end() tells the job that no more bands come, so that sendPage() can
    // return and the join does not wait forever. The handoff goes after the join, because the
    // thread uses it until then.
    _handoff->end();
    _pageThread.join();
    _handoff.reset();
    return _pageSent;
}

platform::Result<void> MVXCPCAPrintEncoder::endPage()
{
    if (!finishPage())
        return jobError(QStringLiteral("the page could not be sent whole"));
    return {};
}

void MVXCPCAPrintEncoder::abortPage()
{
    // The bands sent so far end the page; the job goes on with the next.
    finishPage();
}

platform::Result<void> MVXCPCAPrintEncoder::endJob()
{
    if (!_job)
        return settingsError(9, QStringLiteral("the CPCA job was not started"));
    platform::Error error;
    // A refusal by the output block is reported ahead of the job's own error, which may be just
    // its consequence.
    if (!_job->endJob(&error))
        return _outputFailed ? _outputError : error;
    return {};
}
