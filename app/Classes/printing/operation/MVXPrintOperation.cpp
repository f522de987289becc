/*
 * Takes one print run from a configuration dictionary to a finished or cancelled CUPS job.
 * runPath() picks a printer language and opens the job, then for each page fetches the view on the
 * main thread, renders it in bands and passes them through MVXDeferredPageStart to the encoder,
 * whose bytes flow back into the job. The CUPS job must be open before the encoder starts and stay
 * open until the encoder has ended. _cancelled is polled between pages and bands, and failures go
 * through fail(), which keeps the error in _failure.
 */
#include "printing/operation/MVXPrintOperation.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printing/bands/MVXViewIterator.h"
#include "printing/epson/MVXEpsonPrintEncoder.h"
#include "printing/operation/MVXDeferredPageStart.h"
#include "printing/job/MVXPrintJob.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"
#include "printing/operation/MVXPrintEncoder.h"
#include "printing/operation/MVXPrintErrors.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <exception>

namespace {

// The path's number indexes the names, so their order must follow the values of Path.
platform::Result<std::shared_ptr<MVXPrintEncoder>> noEncoderYet(MVXPrintOperation::Path path)
{
    static const char *const names[] = {"Epson halftone", "Canon CPCA", "Canon IVEC"};
    return platform::Error{MVXPrintErrorDomain, 1,
                           QStringLiteral("the %1 print path is not available in this build")
                               .arg(QLatin1String(names[int(path)]))};
}

} // namespace

MVXPrintOperation::MVXPrintOperation(MVXPrintDataSource &dataSource, QVariantMap infoDict)
    : _dataSource(dataSource), _infoDict(std::move(infoDict))
{
    // Called later, from runPath(), and reads _infoDict through `this`, so the operation must stay
    // at its address while this factory is set. Paths other than Epson end in error 1.
    _encoderFactory = [this](Path path, const MVXPrinter &) -> platform::Result<std::shared_ptr<MVXPrintEncoder>> {
        if (path != Path::Epson)
            return noEncoderYet(path);
        auto epson = MVXEpsonPrintEncoder::create(_infoDict);
        if (!epson.ok())
            return epson.error();
        return std::shared_ptr<MVXPrintEncoder>(*epson);
    };
}

MVXPrintOperation::~MVXPrintOperation() = default;

// Canon is matched in any letter case, model names exactly. A manufacturer other than Canon, even
// an unknown one, takes the Epson path; a Canon printer matching neither model takes CPCA.
// runPath() passes printerModel() as `modelName` too, so both model tests then look at the same
// string.
MVXPrintOperation::Path MVXPrintOperation::route(const MVXPrinter &printer, const QString &modelName)
{
    if (printer.manufacturer().compare(QStringLiteral("Canon"), Qt::CaseInsensitive) != 0)
        return Path::Epson;
    if (printer.printerModel() == QStringLiteral("PRO-1000 series") || modelName == QStringLiteral("PRO-500 series"))
        return Path::CanonIVEC;
    return Path::CanonCPCA;
}

// Returns Failed so that a caller can log, store and leave in one statement. With step "startJob",
// the text "refused" becomes "startJob: refused", while "startJob: refused" stays as it is.
MVXPrintOperation::Outcome MVXPrintOperation::fail(const QString &step, const platform::Error &error)
{
    // The CUPS job's errors name their step already: it is named once.
    const QString prefix = step + QStringLiteral(": ");
    const QString description = error.description.startsWith(prefix) ? error.description : prefix + error.description;
    _failure = platform::Error{error.domain, error.code, description};
    qCWarning(lcFolvio, "print run failed at %s", qUtf8Printable(_failure->toString()));
    return Outcome::Failed;
}

// The posted call holds its own copies of the block and the counter handle and uses no member of
// the operation.
void MVXPrintOperation::postProgress(quint64 pageCount, double fraction)
{
    if (!_progressBlock)
        return;
    // Read the counter when the call runs: it then counts the pages finished before it was posted.
    platform::performAfterDelay([block = _progressBlock, finished = _finished, pageCount,
                                 fraction] { block(*finished, pageCount, fraction); },
                                0);
}

MVXPrintOperation::Outcome MVXPrintOperation::run()
{
    // By the time a handler runs, the locals of runPath() are destroyed, so a job left open has
    // been cancelled by its destructor before the failure is recorded.
    try {
        return runPath();
    } catch (const std::exception &e) {
        return fail(QStringLiteral("caught an exception while printing"),
                    {MVXPrintErrorDomain, 2, QString::fromUtf8(e.what())});
    } catch (...) {
        return fail(QStringLiteral("caught an exception while printing"),
                    {MVXPrintErrorDomain, 2, QStringLiteral("unknown")});
    }
}

MVXPrintOperation::Outcome MVXPrintOperation::runPath()
{
    const MVXPrintConfiguration configuration = MVXPrintConfiguration::fromDictionary(_infoDict);
    const std::shared_ptr<MVXPrinter> &printer = configuration.printer;
    if (!printer)
        return fail(QStringLiteral("configuration"), {MVXPrintErrorDomain, 3, QStringLiteral("no printer to print on")});
    const MVXPageRange range = configuration.pageRange;
    // A run without pages would leave an empty job in the queue.
    if (range.length <= 0)
        return fail(QStringLiteral("configuration"), {MVXPrintErrorDomain, 10, QStringLiteral("no pages to print")});
    const Path path = route(*printer, printer->printerModel());
    // Outlives the encoder, which may still hand it data as it goes (an Epson encoder ends its
    // plug-in job then, and the plug-in spools what it held); a job no longer open refuses it.
    // Destroyed on any early return below while still open: the job is then cancelled.
    MVXPrintJob job;
    auto encoder = _encoderFactory(path, *printer);
    if (!encoder.ok())
        return fail(QStringLiteral("printer language"), encoder.error());
    if (const QByteArray profile = (*encoder)->outputProfile(); !profile.isEmpty())
        platform::performOnMainThreadAndWait([&] { _dataSource.setOutputProfile(profile); });

    const quint64 pageCount = quint64(range.length);
    const std::shared_ptr<MVXPrintMedia> &media = configuration.media;
    const std::shared_ptr<MVXPrintQuality> &quality = configuration.quality;
    const std::shared_ptr<MVXPaperSource> &paperSource = configuration.paperSource;
    const QString mediaName = media ? media->mediaName() : QString();
    MVXPrintEncoder &language = **encoder;
    const quint64 reportedCount = language.progressPageCount(pageCount);
    qCInfo(lcFolvio, "printer: %s", qUtf8Printable(printer->description()));
    qCInfo(lcFolvio, "media: %s", qUtf8Printable(mediaName));
    qCInfo(lcFolvio, "quality: %s", qUtf8Printable(quality ? quality->name() : QString()));
    qCInfo(lcFolvio, "paper source: %s", qUtf8Printable(paperSource ? paperSource->descriptiveName() : QString()));

    // startJob() creates the job from these values, so they must be set before it.
    job.setTitle(configuration.document);
    job.setMediaName(mediaName);
    job.setPreview(_preview);
    job.setNumCopies((*encoder)->cupsCopies(configuration.copies));
    platform::Error error;
    const int jobID = job.startJob(printer->printingQueueName(), &error);
    if (jobID <= 0)
        return fail(QStringLiteral("startJob"), error);

    language.setJobID(jobID);
    // The block passes on success or refusal alone; the reason for a refused write stays in
    // job.failure(), which is read after the page's bands.
    if (auto started = language.startJob([&job](QByteArrayView bytes) { return job.sendData(bytes); });
        !started.ok()) {
        job.cancelJob();
        return fail(QStringLiteral("encoder startJob"), started.error());
    }

    // One object serves the whole run: anyPageStarted() must add up over the pages, while
    // beginPage() resets the rest.
    MVXDeferredPageStart page(language);
    for (quint64 i = 0; i < pageCount && !_cancelled; ++i) {
        const qsizetype index = range.location + qsizetype(i);
        // A picture still loading would print as a blank cell.
        if (auto ready = _dataSource.waitUntilPageIsReady(index); !ready.ok()) {
            job.cancelJob();
            return fail(QStringLiteral("page"), ready.error());
        }
        MVXViewIteratorProtocol *view = nullptr;
        std::optional<QPair<double, double>> extents;
        QList<double> cuts;
        QList<double> manualCuts;
        // One hop collects what the page needs, and waiting for it lets the lambda fill locals by
        // reference. For a language that ignores extents and cuts they stay empty, and the page
        // prints whole.
        platform::performOnMainThreadAndWait([&] {
            view = _dataSource.viewForPageAtIndex(index);
            if (!language.usesPageExtentsAndCuts())
                return;
            extents = _dataSource.imageAndCutsExtents(index);
            cuts = _dataSource.cuttingPositions(index);
            manualCuts = _dataSource.manualCuttingPositions(index);
        });
        if (!view) {
            job.cancelJob();
            return fail(QStringLiteral("page"), {MVXPrintErrorDomain, 4, QStringLiteral("no page at index %1").arg(index)});
        }
        MVXViewIterator iterator(*view);
        if (extents)
            iterator.setPageExtents(extents->first, extents->second);
        if (!iterator.prepareWithResolution(language.resolution())) {
            job.cancelJob();
            return fail(QStringLiteral("page"), {MVXPrintErrorDomain, 5, QStringLiteral("cannot render page %1").arg(index)});
        }
        // Cut positions arrive in points; transformPoint(), called after prepareWithResolution()
        // has set the resolution, turns them into the pixel rows the encoder expects.
        QList<double> manualCutRows;
        for (const double cut : manualCuts)
            manualCutRows.append(iterator.transformPoint(QPointF(0, cut)).y());
        language.beginPage(manualCutRows);
        std::optional<QString> failedStep;
        platform::Error stepError;
        // Keeps the first failure and ignores those that follow it. A step that reports success
        // still counts as failed once the job has refused a write, since the encoder may not have
        // passed that on.
        const auto check = [&](const QString &step, const platform::Result<void> &result) {
            if (!result.ok() && !failedStep) {
                failedStep = step;
                stepError = result.error();
            }
            return result.ok() && !job.failure();
        };
        const double bottom = iterator.transformPoint(QPointF(0, iterator.pageMaxY())).y();
        // With the default progressAfterBand(), a band ending at row 500 of a page whose bottom is
        // at 2000 reports 0.25.
        const auto sent = [&](const QRectF &destination) {
            if (const auto fraction = language.progressAfterBand(destination, bottom))
                postProgress(reportedCount, *fraction);
        };
        // The three callbacks open a segment, take its bands and close it; a page with cuts can go
        // through them several times.
        iterator.enumerateBandsWithCuts(
            cuts.isEmpty() ? std::nullopt : std::optional<QList<double>>(cuts),
            [&](bool, QSizeF size) {
                postProgress(reportedCount, 0.0);
                page.beginPage(size);
                return !_cancelled;
            },
            [&](const QImage &band, const QRectF &destination) {
                // This callback returns nothing and so can't stop the enumeration; bands still
                // arriving after a cancel or failure are dropped here.
                if (_cancelled || failedStep || job.failure())
                    return;
                page.sendBand(band, destination, check, sent);
            },
            [&] {
                if (_cancelled) {
                    // A page with ink ends with what it has; one without
                    // never began in the printer language: no blank sheet.
                    if (page.pageStarted())
                        language.abortPage();
                    return false;
                }
                // A page without ink prints blank, as asked; one whose start
                // failed stops the run.
                if (!page.pageStarted() && (failedStep || job.failure() || !page.startPage(check, sent)))
                    return false;
                const bool ended = check(QStringLiteral("endPage"), language.endPage());
                // Posted the same way as the progress calls, so the counter rises after those of
                // this segment and before those of the next.
                platform::performAfterDelay([finished = _finished] { ++*finished; }, 0);
                return ended;
            });
        // Tested before failedStep because a refused write can also surface as a failed encoder
        // step, and the write is the cause to report. endJob() cancels and purges a job marked
        // failed.
        if (auto written = job.failure()) {
            job.endJob();
            return fail(QStringLiteral("cupsWriteRequestData"), *written);
        }
        if (failedStep) {
            job.cancelJob();
            return fail(*failedStep, stepError);
        }
        platform::Result<void> drawn;
        platform::performOnMainThreadAndWait([&] { drawn = _dataSource.pageDrawingFailures(index); });
        if (!drawn.ok()) {
            job.cancelJob();
            return fail(QStringLiteral("page"), drawn.error());
        }
    }

    // A cancel after some page has started takes the normal way out below: encoder and job are
    // ended in order, and the result is still Cancelled.
    if (_cancelled && !page.anyPageStarted()) {
        // No ink was sent: the printer would get a job without a page.
        job.cancelJob();
        return Outcome::Cancelled;
    }
    // The encoder may still write while ending, so the document is finished after it; a refused
    // write that the encoder doesn't report surfaces in job.endJob().
    if (auto ended = language.endJob(); !ended.ok()) {
        job.cancelJob();
        return fail(QStringLiteral("encoder endJob"), ended.error());
    }
    if (!job.endJob(&error))
        return fail(QStringLiteral("endJob"), error);
    // A cancelled run skips the closing progress call. That call reads the counter after the
    // posted increments: four roll segments with a reported count of 0 give block(4, 0, 1.0).
    if (_cancelled)
        return Outcome::Cancelled;
    // Everything finished: every page or, on a roll, every segment (whose number only the count knows).
    if (_progressBlock)
        platform::performAfterDelay([block = _progressBlock, finished = _finished,
                                     reportedCount] { block(*finished, reportedCount, 1.0); },
                                    0);
    return Outcome::Completed;
}
