/*
 * Runs one proof: prints a chart of patches page by page, has the printer measure it, saves the
 * values and prints a label under each page. main() opens the printer, starts the document and
 * prints the first page; after that the SDK's status ticks drive the run, with tick() choosing the
 * next step from the job state. The run mutex decides who may act, the state mutex guards layout,
 * session and document, and stop() is the common way out. Chart pixels come from the SDK in bands,
 * pass through the halftone client and return to the SDK document as printer data.
 */
#include "MVXSpectroProofer.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXAccelDocument.h"
#include "epson/measurement/MVXAccelLog.h"
#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXProofRecords.h"
#include "epson/measurement/MVXSpectroProoferDelegate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("MVXSpectroProofer", text);
}

constexpr std::int32_t statusIntervalMilliseconds = 5000;

// The job states that are only shown: nothing to act on, the ticks go on.
bool reportsOnly(std::int32_t state)
{
    // These are exactly the states for which describeJobState() returns true. Keep the two lists
    // in step: a state missing here is not shown while the first page is still being printed, and
    // one that needs action must not be added.
    switch (state) {
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400:
    case 0x410:
    case 0x500:
    case 0x505:
    case 0x510:
    case 0x600:
    case 0x700:
    case 0xB00:
        return true;
    default:
        return false;
    }
}

} // namespace

std::shared_ptr<MVXSpectroProofer> MVXSpectroProofer::initWithDictionary(const MVXProofConfiguration &configuration)
{
    // The run has to be owned by a shared_ptr, because main() calls shared_from_this() and
    // startDocument() hands the SDK a weak_from_this().
    return std::shared_ptr<MVXSpectroProofer>(new MVXSpectroProofer(configuration));
}

MVXSpectroProofer::MVXSpectroProofer(const MVXProofConfiguration &configuration)
    : _configuration(configuration)
    , _measurementFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/Measurements"))
{
    // Just the resolution and page size are known here; paper source margins and the proofer
    // options follow in start().
    _layout.inputResolution = configuration.inputResolution;
    _layout.pageSizeMM = configuration.pageSizeMM;
    // A roll's page has no height of its own: a chart page counts as 140 mm.
    if (configuration.unboundedHeight)
        _layout.pageSizeMM.setHeight(140);
}

MVXSpectroProofer::~MVXSpectroProofer()
{
    // A run released before it finished (its start failed with an exception,
    // or it was never started) must not leave status ticks running.
    if (const std::shared_ptr<MVXAccelDocument> doc = document())
        doc->accelStopStatusCallback();
    // stop() empties both pointers, so after a finished run neither branch is taken and the
    // printer is not closed a second time.
    if (const std::shared_ptr<MVXAccel> accel = session())
        accel->accelClosePrinter();
}

void MVXSpectroProofer::setDelegate(MVXSpectroProoferDelegate *delegate)
{
    // The three set... methods that call the delegate hold this same mutex during the call. Once
    // setDelegate(nullptr) has returned, no call to the old delegate is running and none can
    // follow, so it may then be destroyed.
    std::lock_guard lock(_delegateMutex);
    _delegate = delegate;
}

MVXProofLayout MVXSpectroProofer::layout() const
{
    // Returned by value, so the caller works on a consistent snapshot without holding the mutex;
    // later changes to the layout do not show in it.
    std::lock_guard lock(_stateMutex);
    return _layout;
}

std::int32_t MVXSpectroProofer::remainingPatchRows() const
{
    std::lock_guard lock(_stateMutex);
    return _remainingPatchRows;
}

std::shared_ptr<MVXAccelDocument> MVXSpectroProofer::document() const
{
    // The returned pointer keeps the document alive even if stop() clears the member meanwhile. It
    // is null before start() has created the document and again after stop().
    std::lock_guard lock(_stateMutex);
    return _accelDoc;
}

std::shared_ptr<MVXAccel> MVXSpectroProofer::session() const
{
    std::lock_guard lock(_stateMutex);
    return _accel;
}

void MVXSpectroProofer::addFinishedObserver(std::function<void()> observer)
{
    {
        // stop() sets the flag and takes the list under this same mutex, so an observer is either
        // stored in time or finds the run finished and is called at once, on the caller's thread
        // and outside the lock. It cannot fall between the two.
        std::lock_guard lock(_observerMutex);
        if (!_finished) {
            _finishedObservers.push_back(std::move(observer));
            return;
        }
    }
    observer();
}

void MVXSpectroProofer::setPrinterStatusText(const QString &text)
{
    std::lock_guard lock(_delegateMutex);
    if (_delegate)
        _delegate->prooferSetPrinterStatusText(this, text);
}

void MVXSpectroProofer::setJobStatusText(const QString &text)
{
    std::lock_guard lock(_delegateMutex);
    if (_delegate)
        _delegate->prooferSetJobStatusText(this, text);
}

void MVXSpectroProofer::setProgress(double fraction)
{
    std::lock_guard lock(_delegateMutex);
    if (_delegate)
        _delegate->prooferSetProgressPercentage(this, fraction);
}

// --- Opening the printer and printing the first page ---------------------------

void MVXSpectroProofer::main()
{
    // Held until the first page has been printed or has failed. Ticks that arrive meanwhile fail
    // to get the mutex and merely report, so they cannot start a second page or stop the run under
    // start().
    std::lock_guard runLock(_runMutex);
    if (_cancelled) {
        stop();
        return;
    }
    try {
        if (start() != 0) {
            stop();
            return;
        }
        // From here the SDK drives the run: it lives until it stops, whoever
        // else lets go of it.
        std::lock_guard lock(_stateMutex);
        // This deliberate cycle keeps the run alive until stop() takes the reference out. The run
        // mutex is still held here, so no tick can have ended the run before the reference is set.
        _selfReference = shared_from_this();
    } catch (const std::exception &error) {
        // Whatever failed, the printer is closed and the run ends: a run left
        // unfinished would keep its session open and its progress window up.
        qCWarning(lcAccel, "caught an exception while proofing: %s", error.what());
        stop();
    } catch (...) {
        qCWarning(lcAccel, "caught an exception while proofing");
        stop();
    }
}

ACCEL_Status MVXSpectroProofer::start()
{
    setPrinterStatusText(tr("Initializing"));
    {
        std::lock_guard lock(_stateMutex);
        _htm = MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(_configuration.htmConfig, _configuration.inkSetName,
                                                                  _configuration.printerAddress,
                                                                  _configuration.htmSetup);
        // Without a paper source the page margins keep their default of 0, and rowsPerPage() then
        // loses height to the chart margins alone.
        if (_configuration.hasPaperSource)
            _layout.pageMarginsMM = _configuration.paperSourceMarginsMM;
    }
    readProoferOptions();

    // A manager set on the run takes precedence over the shared one.
    const std::shared_ptr<MVXAccel> accel = MVXAccel::initWithManager(_manager ? _manager : MVXAccelManager::sharedManager());
    if (!accel)
        return accel::runFailed;
    {
        std::lock_guard lock(_stateMutex);
        _accel = accel;
    }
    qCInfo(lcAccel, "Opening printer");
    setPrinterStatusText(tr("Connecting to Printer"));
    ACCEL_Status status = accel->openPrinterWithModelAndDeviceURI(_configuration.printerModel, _configuration.deviceURI);
    if (status == 0) {
        status = checkPrinterStatus();
        // A missing measuring unit is not fatal. Action 2 lets the chart print unmeasured:
        // startDocument() then turns the label off and measurementStruct() leaves its chart entry
        // empty. Other errors end the start.
        if (status == accel::measuringUnitUnavailable) {
            std::lock_guard lock(_stateMutex);
            _layout.measurementAction = 2;
            status = 0;
        }
    }
    if (status != 0)
        return status;

    qCInfo(lcAccel, "Creating document");
    const std::shared_ptr<MVXAccelDocument> doc = accel->createDocument();
    if (!doc)
        return accel::runFailed;
    {
        std::lock_guard lock(_stateMutex);
        _accelDoc = doc;
    }
    // The test is for null, not for empty, so an empty but non-null string is still sent. From
    // here each step runs only while the status is 0, and the first failure is what start()
    // returns.
    if (!_configuration.printerProduct.isNull())
        status = doc->accelSetDriverName(_configuration.printerProduct);
    if (status == 0 && !_configuration.printerOSVersion.isNull())
        status = doc->accelSetOSVersion(_configuration.printerOSVersion);
    if (status == 0)
        status = doc->accelSetMediaCode(QStringLiteral("X99Y99Z99"));
    if (status == 0)
        status = startDocument();
    return status;
}

void MVXSpectroProofer::readProoferOptions()
{
    const QVariantMap &options = _configuration.prooferOptions;
    std::lock_guard lock(_stateMutex);
    // The defaults are set first, because the lookups below yield empty maps for missing keys and
    // then change nothing. Running this again therefore does not carry over values from earlier
    // options.
    _layout.chartMarginsMM = {40, 3, 29, 3};
    _layout.patchSizeMM = {7, 12};
    _layout.dryBlockHeight = 10000;
    const QVariantMap settings = options.value(QStringLiteral("measurement"))
                                     .toMap()
                                     .value(QStringLiteral("auto-") + _configuration.paperSourceType)
                                     .toMap();
    const QVariantMap chartLayout = settings.value(QStringLiteral("chart-layout")).toMap();
    if (chartLayout.contains(QStringLiteral("margins"))) {
        const QVariantMap m = chartLayout.value(QStringLiteral("margins")).toMap();
        // Option values are multiplied by 10 to get millimetres, so a top of 4 becomes 40. Once
        // the margins entry exists, a side missing from it reads as 0 and does not fall back to
        // the default.
        _layout.chartMarginsMM = {m.value(QStringLiteral("top")).toDouble() * 10,
                                  m.value(QStringLiteral("left")).toDouble() * 10,
                                  m.value(QStringLiteral("bottom")).toDouble() * 10,
                                  m.value(QStringLiteral("right")).toDouble() * 10};
    }
    if (chartLayout.contains(QStringLiteral("patch-size"))) {
        const QSizeF size = chartLayout.value(QStringLiteral("patch-size")).toSizeF();
        _layout.patchSizeMM = {size.width() * 10, size.height() * 10};
    }
    if (options.contains(QStringLiteral("drying-block-height"))) {
        const float millimetres = options.value(QStringLiteral("drying-block-height")).toFloat() * 10.0f;
        // An option value of 10 becomes 100 mm and then 10000 in units of 0.01 mm, the same as the
        // default. A value of 0 is kept here and rejected later, when dryingBlockCount() returns
        // 0.
        _layout.dryBlockHeight = MVXProofLayout::hundredths(double(millimetres));
    }
}

ACCEL_Status MVXSpectroProofer::checkPrinterStatus()
{
    // The cancel flag is tested at the start of each larger step, so a cancelled start unwinds
    // through the normal error path and not from the middle of an SDK call.
    if (_cancelled)
        return accel::runEnded;
    const std::shared_ptr<MVXAccel> accel = session();
    ACCEL_InformationStruct information{};
    if (const ACCEL_Status status = accel->accelGetInformation(information))
        return status;
    if (information.prooferPresence == 0) {
        qCWarning(lcAccel, "No printer ACCEL");
        return accel::noProofer;
    }
    ACCEL_AccelDetailStruct details{};
    if (const ACCEL_Status status = accel->accelGetDetails(details))
        return status;
    if (details.mILSErorCode != 0) {
        qCWarning(lcAccel, "ILS error code 0x%0x", unsigned(details.mILSErorCode));
        // The error code itself becomes the status. start() compares what comes back with
        // measuringUnitUnavailable and lets that one value pass.
        return ACCEL_Status(details.mILSErorCode);
    }
    return 0;
}

ACCEL_Status MVXSpectroProofer::startDocument()
{
    if (_cancelled)
        return accel::runEnded;
    const std::shared_ptr<MVXAccelDocument> doc = document();
    ACCEL_DocStruct record;
    {
        std::lock_guard lock(_stateMutex);
        // Rows are counted down over the pages. With 12 rows and 5 per page, startPageNumber() and
        // endPageRepeatedly() produce pages of 5, 5 and 2 rows.
        _remainingPatchRows = _patchCountY;
        _layout.patchRowsInChart = _layout.rowsPerPage();
        // Without measurement there is nothing to put a label under.
        if (_layout.measurementAction != 0 && _layout.measurementAction != 1)
            _layout.labelAction = 0;
        // Built after the label action has been settled, since docStruct() derives its label flags
        // and label page size from it.
        record = MVXProofRecords::docStruct(_layout, doc->documentNumber(), _configuration.printerUser);
    }
    qCInfo(lcAccel, "Starting document");
    setJobStatusText(tr("Creating Chart"));
    ACCEL_Status status = doc->accelStartDocument(record);
    // The interval is set before printing starts, because accelPrintDocument() is the call that
    // hands over the tick callback.
    if (status == 0)
        status = doc->accelSetStatusCallbackIntervalTime(statusIntervalMilliseconds);
    if (status == 0) {
        qCInfo(lcAccel, "Printing document");
        // The callback holds the run weakly, so a callback stored by the SDK does not keep a
        // failed start alive. A tick that finds the run gone answers runEnded.
        const std::weak_ptr<MVXSpectroProofer> weak = weak_from_this();
        status = doc->accelPrintDocument([weak]() -> ACCEL_Status {
            const std::shared_ptr<MVXSpectroProofer> run = weak.lock();
            return run ? run->statusCallback() : accel::runEnded;
        });
    }
    if (status != 0) {
        // Nothing has been printed at this point, so the document is deleted without being
        // cancelled. After a failure further down it is cancelled first and then deleted.
        deleteDocument();
        return status;
    }
    // Page 1 is started, drawn and ended here; the following pages go through the same three steps
    // in nextPageOrEnd() when the SDK reports that it is ready for them.
    status = startPageNumber(1);
    if (status == 0)
        status = createChart();
    if (status == 0) {
        qCInfo(lcAccel, "Ending page");
        status = endPageRepeatedly();
    }
    if (status == 0)
        return 0;
    cancelDocument();
    deleteDocument();
    return status;
}

ACCEL_Status MVXSpectroProofer::endPageRepeatedly()
{
    const std::shared_ptr<MVXAccelDocument> doc = document();
    ACCEL_Status status = 0;
    do {
        // The SDK may answer that the page is not finished yet, and the call is then repeated on
        // this thread. The cancel flag is read on every round, so a cancelled run leaves the loop
        // with runEnded.
        status = _cancelled ? accel::runEnded : doc->accelEndPage();
    } while (status == accel::pageNotFinished);
    std::lock_guard lock(_stateMutex);
    // Only here does the count go down, so while a chart is being drawn its own rows still count
    // as remaining, and by the time its label is printed they do not.
    _remainingPatchRows -= _layout.patchRowsInChart;
    return status;
}

ACCEL_Status MVXSpectroProofer::startPageNumber(std::int32_t page)
{
    if (_cancelled)
        return accel::runEnded;
    std::int32_t blocks = 0;
    std::vector<ACCEL_ArtificialDryingStruct> drying;
    std::unique_ptr<ACCEL_MeasurementStruct> measurement;
    {
        std::lock_guard lock(_stateMutex);
        // The last page is trimmed to what is left: with 5 rows per page and 2 remaining, the
        // chart gets 2. This must come before the records are built, as they all read the trimmed
        // count.
        _layout.patchRowsInChart = std::min(_layout.patchRowsInChart, _remainingPatchRows);
        blocks = MVXProofRecords::dryingBlockCount(_layout);
        // Zero blocks means that no patch row fits, no rows remain or the block height is not
        // positive; such a page is refused before the SDK sees it.
        if (blocks <= 0)
            return accel::badPageGeometry;
        drying = MVXProofRecords::dryingStructs(_layout, blocks);
        measurement = MVXProofRecords::measurementStruct(_layout, page);
    }
    // A null record means there was no memory for it; it is reported with the same status as an
    // unusable page.
    if (!measurement)
        return accel::badPageGeometry;
    qCInfo(lcAccel, "Starting page %d", page);
    // The SDK gets pointers into local objects, which stay valid for the length of this call.
    return document()->accelStartPageWithDryingStructDryingStructCountMeasurementStructMeasurementStructCount(
        drying.data(), std::uint64_t(blocks), measurement.get(), 1);
}

void MVXSpectroProofer::cancelDocument()
{
    qCInfo(lcAccel, "Cancelling document");
    setJobStatusText(tr("Canceling"));
    // Needs a document: it is dereferenced untested, so this and deleteDocument() must be called
    // before stop() has cleared the member.
    document()->accelCancelDocument();
}

void MVXSpectroProofer::deleteDocument()
{
    qCInfo(lcAccel, "Deleting document");
    setJobStatusText(tr("Cleaning Up"));
    document()->accelDeleteDocument();
}

void MVXSpectroProofer::stop()
{
    // Makes a repeated call harmless when one path has already ended the run.
    if (_finished)
        return;
    setPrinterStatusText(tr("Closing connection"));
    std::shared_ptr<MVXAccelDocument> doc;
    std::shared_ptr<MVXAccel> accel;
    std::shared_ptr<MVXEpsonHTM> htm;
    // Released when stop() returns; the caller (the progress window's worker
    // thread, or the status tick) still holds the run until then.
    std::shared_ptr<MVXSpectroProofer> self;
    {
        // The members are moved out under the mutex, but the SDK calls and observers below run
        // without it, so they can use accessors such as document() without blocking on this
        // thread's own lock.
        std::lock_guard lock(_stateMutex);
        self = std::exchange(_selfReference, nullptr);
        doc = std::exchange(_accelDoc, nullptr);
        accel = std::exchange(_accel, nullptr);
        htm = std::exchange(_htm, nullptr);
    }
    if (doc) {
        qCInfo(lcAccel, "Stopping status callback");
        // Ticks are stopped before the printer is closed, and the document is let go before its
        // session, the reverse of the order in which start() made them.
        doc->accelStopStatusCallback();
        doc.reset();
    }
    if (accel) {
        qCInfo(lcAccel, "Closing printer");
        accel->accelClosePrinter();
        accel.reset();
    }
    htm.reset();
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(_observerMutex);
        // Set after the printer is closed, so an observer that sees the run finished can rely on
        // the session having been shut down. Swapping the list out means each observer is called
        // once, and outside the lock.
        _finished = true;
        observers.swap(_finishedObservers);
    }
    for (const auto &observer : observers)
        observer();
}

// --- Answering the SDK's ticks -------------------------------------------------

ACCEL_Status MVXSpectroProofer::statusCallback()
{
    // Tries the lock and does not wait: the start can hold the run for the whole first page, and a
    // waiting tick would show no progress during that time.
    std::unique_lock runLock(_runMutex, std::try_to_lock);
    try {
        return tick(runLock.owns_lock());
    } catch (const std::exception &error) {
        qCWarning(lcAccel, "caught an exception in a status tick: %s", error.what());
    } catch (...) {
        qCWarning(lcAccel, "caught an exception in a status tick");
    }
    // A tick that only reported while the start held the run cannot end it:
    // answering "failed" would stop the ticks, and with them the only way the
    // run finishes. A later tick acts.
    if (!runLock.owns_lock())
        return 0;
    // Reached only when this tick holds the run, which is what allows it to call stop().
    stop();
    return accel::runFailed;
}

ACCEL_Status MVXSpectroProofer::tick(bool ownsRun)
{
    const std::shared_ptr<MVXAccelDocument> doc = document();
    // A late tick, after stop() has cleared the document, is told that the run has ended.
    if (!doc || _finished)
        return accel::runEnded;
    reportPrinterStatus();

    ACCEL_JobStatusStruct job{};
    std::int32_t state = std::int32_t(accel::runEnded);
    // A cancelled run does not ask for the job status at all. A failed query is turned into
    // unknownJobState and is then handled like a state the SDK reported.
    if (!_cancelled)
        state = doc->accelGetJobStatus(job) == 0 ? job.jobState : accel::unknownJobState;

    if (!ownsRun) {
        // The start is still printing the first page: show what the printer
        // does, act on nothing yet.
        ACCEL_Status ignored = 0;
        // States outside the list would need an action or end the run, which this tick may not do.
        // They are left unshown, and a later tick that owns the run handles them.
        if (!_cancelled && reportsOnly(state))
            describeJobState(state, job, ignored);
        return 0;
    }

    if (_cancelled) {
        // The user cancelled: the printer is told so, and the document goes.
        qCInfo(lcAccel, "Canceled by the user");
        cancelDocument();
        deleteDocument();
        setJobStatusText(tr("Canceled"));
        stop();
        return accel::runEnded;
    }

    ACCEL_Status result = 0;
    // True means the state was just displayed and the ticks go on. Otherwise either the result is
    // already set, or the state is one of the two handled below.
    if (describeJobState(state, job, result))
        return 0;
    if (state == 0x520) {
        result = measureAndLabel(job);
        // Cleaning up happens here for measuring and labelling, whereas nextPageOrEnd() deletes
        // the document itself and must not be followed by a second delete.
        if (result != 0) {
            cancelDocument();
            deleteDocument();
        }
    } else if (state == 0x580) {
        result = nextPageOrEnd(job);
    }
    // Any non-zero result ends the run, including runEnded after a normal last page, and the same
    // value is returned to the SDK.
    if (result != 0)
        stop();
    return result;
}

void MVXSpectroProofer::reportPrinterStatus()
{
    ACCEL_PrinterStatusStruct printer{};
    const std::shared_ptr<MVXAccel> accel = session();
    // A failed query changes nothing but the displayed text; whether the run goes on is decided by
    // the job state alone.
    if (accel && accel->accelGetPrinterStatus(printer) == 0) {
        const QString text = printerStatusString(printer.printerState);
        qCInfo(lcAccel, "Printer Status: %d %s (error 0x%02x)", printer.printerState, qPrintable(text),
               unsigned(printer.errorCode));
        setPrinterStatusText(text);
    } else {
        setPrinterStatusText(tr("Communication Error"));
    }
}

bool MVXSpectroProofer::describeJobState(std::int32_t state, const ACCEL_JobStatusStruct &job, ACCEL_Status &result)
{
    // Three outcomes are told apart: true for a state that needs nothing more, false with result 0
    // for the two states tick() must act on, and false with a non-zero result for a state that
    // ends the run.
    result = 0;
    switch (state) {
    case 0x100:
        qCInfo(lcAccel, "Idle");
        setJobStatusText(tr("Idle"));
        return true;
    case 0x200:
        qCInfo(lcAccel, "Waiting");
        if (job.busyTextLength > 0) {
            // The length is bounded by the field size, so a text that fills the field without a
            // terminator is not read past its end.
            qCInfo(lcAccel, "Busy = %.*s", int(strnlen(job.busyText, sizeof job.busyText)), job.busyText);
            setJobStatusText(tr("Busy"));
        } else {
            setJobStatusText(tr("Waiting"));
            setProgress(1.0);
        }
        return true;
    case 0x300:
        qCInfo(lcAccel, "Printing Progress = %d%%, page %d of %d", job.printingProgress, job.pageNumber,
               job.pagesPrinting);
        // While no page is counted yet there is no percentage to show, so the bar is set to full.
        // Otherwise a percentage such as 45 becomes the fraction 0.45.
        if (job.pagesPrinting == 0) {
            setJobStatusText(tr("Sending"));
            setProgress(1.0);
        } else {
            setJobStatusText(tr("Printing page %1 of %2").arg(job.pageNumber).arg(job.pagesPrinting));
            setProgress(job.printingProgress / 100.0);
        }
        return true;
    case 0x400:
        qCInfo(lcAccel, "NaturalDrying Progress = %d%%. There are %d remaining.", job.airDryingProgress,
               job.airDryingSeconds);
        setJobStatusText(tr("Air Drying, %1s remaining").arg(job.airDryingSeconds));
        setProgress(job.airDryingProgress / 100.0);
        return true;
    case 0x410:
        qCInfo(lcAccel, "ArtificialDrying Progress = %d%%. There are %d remaining.", job.fanDryingProgress,
               job.fanDryingSeconds);
        setJobStatusText(tr("Fan Drying, %1s remaining").arg(job.fanDryingSeconds));
        setProgress(job.fanDryingProgress / 100.0);
        return true;
    case 0x500:
        qCInfo(lcAccel, "Measuring Progress = %d%%, group %d of %d", job.measuringProgress, job.groupNumber,
               job.groupCount);
        setJobStatusText(tr("Measuring %1 of %2").arg(job.groupNumber).arg(job.groupCount));
        setProgress(job.measuringProgress / 100.0);
        return true;
    case 0x505:
        qCInfo(lcAccel, "Detecting paper");
        setJobStatusText(tr("Detecting Paper"));
        return true;
    case 0x510:
        qCInfo(lcAccel, "Measurement Result Waiting = page %d, group count %d", job.pageNumber, job.groupCount);
        setProgress(1.0);
        return true;
    case 0x520:
        // No status text here, as measureAndLabel() follows in the same tick.
        qCInfo(lcAccel, "Ready to Receive Data = page %d, group count %d", job.pageNumber, job.groupCount);
        return false;
    case 0x580:
        qCInfo(lcAccel, "Standby Next Page = page %d", job.pageNumber);
        return false;
    case 0x600:
        qCInfo(lcAccel, "Label Printing");
        setJobStatusText(tr("Printing Label"));
        return true;
    case 0x700:
        qCInfo(lcAccel, "Page End");
        return true;
    case 0x800:
        qCInfo(lcAccel, "Finished");
        setJobStatusText(tr("Finished"));
        // A normal finish and a completed cancel both give runEnded; the failure states below give
        // runFailed. Either value makes tick() call stop().
        result = accel::runEnded;
        return false;
    case 0xB00:
        qCInfo(lcAccel, "Canceling");
        setJobStatusText(tr("Canceling"));
        return true;
    case 0xB10:
        qCInfo(lcAccel, "Canceled");
        setJobStatusText(tr("Canceled"));
        result = accel::runEnded;
        return false;
    case 0xC00:
        qCInfo(lcAccel, "Measurement Failed");
        setJobStatusText(tr("Measurement Failed"));
        result = accel::runFailed;
        return false;
    case 0xC50:
        qCInfo(lcAccel, "Paper Undetectable");
        setJobStatusText(tr("No Paper Detected"));
        result = accel::runFailed;
        return false;
    case 0xD00:
        qCInfo(lcAccel, "Timeout");
        setJobStatusText(tr("Timeout"));
        result = accel::runFailed;
        return false;
    default:
        qCInfo(lcAccel, "Error/Other = %d", state);
        setJobStatusText(tr("Error"));
        result = accel::runFailed;
        return false;
    }
}

ACCEL_Status MVXSpectroProofer::measureAndLabel(const ACCEL_JobStatusStruct &job)
{
    // The label is printed only after the values of this page have been written, so a page whose
    // file could not be saved gets no label and the run fails.
    ACCEL_Status status = measurementNumberOfChartsCallback(job.pageNumber, job.groupCount, fileWriter(job.pageNumber));
    if (status == 0)
        status = printLabel(job.pageNumber);
    return status;
}

ACCEL_Status MVXSpectroProofer::nextPageOrEnd(const ACCEL_JobStatusStruct &job)
{
    // endPageRepeatedly() has already subtracted the page just printed, so a count below 1 means
    // the whole chart is out and the document can be closed.
    if (remainingPatchRows() < 1) {
        qCInfo(lcAccel, "Ending document");
        document()->accelEndDocument();
        deleteDocument();
        return accel::runEnded;
    }
    // The SDK reports the page that is done, so the next one is that number plus 1.
    ACCEL_Status status = startPageNumber(job.pageNumber + 1);
    if (status == 0)
        status = createChart();
    if (status == 0) {
        qCInfo(lcAccel, "Ending page %d", job.pageNumber);
        status = endPageRepeatedly();
    }
    if (status != 0) {
        // A page that did not start or print leaves the document behind: it goes.
        cancelDocument();
        deleteDocument();
    }
    return status;
}

QString MVXSpectroProofer::printerStatusString(std::int32_t state)
{
    // Numbers without a case, such as 1 or 8, fall through to the unknown text.
    switch (state) {
    case 0:
        return tr("Error");
    case 2:
        return tr("Busy");
    case 3:
        return tr("Wait");
    case 4:
        return tr("Idle");
    case 5:
        return tr("Print Disabled");
    case 6:
        return tr("Ink Drying");
    case 7:
        return tr("Cleaning");
    case 11:
        return tr("Waiting for Paper Initialization");
    case 12:
        return tr("Paper Initializing");
    case 13:
        return tr("Black Ink Changing");
    case 15:
        return tr("Initalizing");
    default:
        return tr("Unknown Error");
    }
}

// --- Colour patches through the halftone client --------------------------------

ACCEL_Status MVXSpectroProofer::createChart()
{
    if (_cancelled)
        return accel::runEnded;
    // One snapshot serves both the buffer size and the record, so patch count and buffer length
    // cannot drift apart.
    const MVXProofLayout current = layout();
    // Four bytes per patch: 20 columns by 5 rows need 400. Negative counts are raised to 0 first,
    // because converted to size_t they would become huge.
    std::vector<std::uint8_t> patchValues(std::size_t(4) * std::size_t(std::max(0, current.patchCountX)) *
                                          std::size_t(std::max(0, current.patchRowsInChart)));
    // Patches get random byte values from 0 to 255, masked from rand().
    for (std::uint8_t &value : patchValues)
        value = std::uint8_t(std::rand() & 0xFF);
    // The record points into patchValues, which therefore has to stay in scope until the SDK call
    // below has returned.
    const ACCEL_CreateChartStruct record =
        MVXProofRecords::createChartStruct(current, patchValues.empty() ? nullptr : patchValues.data());
    qCInfo(lcAccel, "Creating chart");
    // The callables run inside CreateChart, on this thread, while the run is held.
    return document()->accelCreateChartBeginCallbackChartCallbackEndCallback(
        record, [this](const void *r) { return beginChartCallback(r); },
        [this](const void *r) { return chartCallback(r); }, [this](const void *) { return endChartCallback(); });
}

ACCEL_Status MVXSpectroProofer::beginChartCallback(const void *record)
{
    if (_cancelled)
        return accel::runEnded;
    if (record == nullptr)
        return accel::missingArgument;
    const auto &start = *static_cast<const ACCEL_ChartStartRecord *>(record);
    const MVXProofLayout current = layout();
    // The paper size comes from the layout, but the print area is the one the SDK states in its
    // record.
    ACCEL_Status status = initJobPrintAreaAutocut(current.pageSizePixels(),
                                                  QSizeF(start.printAreaWidth, start.printAreaHeight),
                                                  remainingPatchRows() <= 0);
    if (status == 0)
        status = initPage();
    return status;
}

ACCEL_Status MVXSpectroProofer::chartCallback(const void *record)
{
    if (_cancelled)
        return accel::runEnded;
    if (record == nullptr)
        return accel::missingArgument;
    const auto &band = *static_cast<const ACCEL_ChartBandRecord *>(record);
    // The band rectangle is placed on the page, the clip rectangle is relative to the band. A band
    // of 256 rows starting at row 512 gives y = 512 for the first and y = 0 for the second, both
    // 256 high.
    const std::int32_t status = _htm->processBitsAndBytesPerRowAndBandRectAndClipRect(
        band.pixels, band.bytesPerRow, QRectF(0, band.firstRow, band.width, band.rowCount),
        QRectF(0, 0, band.width, band.rowCount));
    if (status != 0) {
        qCWarning(lcAccel, "processBits failed: %d", status);
        return accel::runFailed;
    }
    return 0;
}

ACCEL_Status MVXSpectroProofer::endChartCallback()
{
    if (_cancelled)
        return accel::runEnded;
    // When ending the page fails, terminatePage() has already ended the job, so destroyJob() is
    // called only after success.
    if (const ACCEL_Status status = terminatePage())
        return status;
    return destroyJob();
}

QVariantMap MVXSpectroProofer::printInfo(bool autocut) const
{
    const MVXProofConfiguration &c = _configuration;
    const MVXProofLayout current = layout();
    const QSizeF paper = current.pageSizePixels();
    // The two values for the extended options differ only in bit 0x20, which is set when autocut
    // is wanted.
    QVariantMap info{{MVXEpsonInputFormat, 4},
                     {MVXEpsonSourceResH, current.inputResolution.width()},
                     {MVXEpsonSourceResV, current.inputResolution.height()},
                     {MVXEpsonPrintResH, c.printResolutionH},
                     {MVXEpsonPrintResV, c.printResolutionV},
                     {MVXEpsonPaperWidth, paper.width()},
                     {MVXEpsonPaperHeight, paper.height()},
                     {MVXEpsonLeftMargin, 0},
                     {MVXEpsonTopMargin, 0},
                     {MVXEpsonMediaSource, c.paperSourceNumber},
                     {MVXEpsonColorDepth, c.bitsPerColor},
                     {MVXEpsonMicroWeave, 5},
                     {MVXEpsonExtendedOptions, autocut ? 0xA0800020u : 0xA0800000u},
                     {MVXEpsonMediaOptions, QVariantMap()}};
    // Settings that the configuration does not define are left out entirely, so the halftone
    // client finds no key and not an invalid value.
    if (c.printColorFormat.isValid())
        info.insert(MVXEpsonOutputFormat, c.printColorFormat);
    if (c.mediaTypeNumber.isValid())
        info.insert(MVXEpsonMediaType, c.mediaTypeNumber);
    if (c.pageID)
        info.insert(MVXEpsonMediaSize, *c.pageID);
    QVariantMap jobData;
    // Null strings are skipped while empty ones are kept, the same distinction that start() makes
    // for the driver name and OS version.
    const auto put = [&jobData](const QString &key, const QString &value) {
        if (!value.isNull())
            jobData.insert(key, value);
    };
    put(MVXEpsonOwnerName, c.printerUser);
    put(MVXEpsonDocumentName, c.printerDocument);
    put(MVXEpsonHostName, c.printerHost);
    put(MVXEpsonVenderInfo, c.printerProduct);
    put(MVXEpsonOSVerInfo, c.printerOSVersion);
    jobData.insert(MVXEpsonHostNameType, 0);
    info.insert(MVXEpsonJobData, jobData);
    return info;
}

ACCEL_Status MVXSpectroProofer::initJobPrintAreaAutocut(QSizeF paperSize, QSizeF printArea, bool autocut)
{
    // The one test for a missing halftone client. The page and band methods dereference it
    // directly, so they may run only after this has succeeded.
    if (!_htm) {
        qCWarning(lcAccel, "startJob failed: no halftone plug-in");
        return accel::runFailed;
    }
    QVariantMap info = printInfo(autocut);
    // Replaces the paper size that printInfo() entered; the print size is added only here.
    info.insert(MVXEpsonPaperWidth, paperSize.width());
    info.insert(MVXEpsonPaperHeight, paperSize.height());
    info.insert(MVXEpsonPrintWidth, printArea.width());
    info.insert(MVXEpsonPrintHeight, printArea.height());
    // The output block holds the document weakly, so a block kept by the halftone client cannot
    // prolong its life. If the document is gone or the write fails, the block returns false.
    const std::weak_ptr<MVXAccelDocument> weakDoc = document();
    const std::int32_t status =
        _htm->startJobWithPrintInfoAndOutputBlock(info, [weakDoc](const std::uint8_t *bytes, qint64 length) {
            const std::shared_ptr<MVXAccelDocument> doc = weakDoc.lock();
            return doc && doc->accelWriteLength(bytes, std::uint64_t(length)) == 0;
        });
    if (status != 0) {
        qCWarning(lcAccel, "startJob failed: %d", status);
        return accel::runFailed;
    }
    return 0;
}

ACCEL_Status MVXSpectroProofer::initPage()
{
    const QVariantMap colorInfo{{MVXEpsonColorCorrection, 4}, {MVXEpsonHalftoneType, 3}, {MVXEpsonGamma, 220}};
    if (const std::int32_t status = _htm->startPageWithColorInfo(colorInfo)) {
        qCWarning(lcAccel, "startPage failed: %d", status);
        // A page that fails to start ends its job here. Callers must therefore not end it again,
        // and the same rule applies to terminatePage().
        _htm->endJob();
        return accel::runFailed;
    }
    return 0;
}

ACCEL_Status MVXSpectroProofer::terminatePage()
{
    if (const std::int32_t status = _htm->endPage()) {
        qCWarning(lcAccel, "endPage failed: %d", status);
        _htm->endJob();
        return accel::runFailed;
    }
    return 0;
}

ACCEL_Status MVXSpectroProofer::destroyJob()
{
    if (const std::int32_t status = _htm->endJob()) {
        qCWarning(lcAccel, "endJob failed: %d", status);
        return accel::runFailed;
    }
    return 0;
}

// --- The text printed under each page of patches -------------------------------

QImage MVXSpectroProofer::chartImage(std::int32_t page)
{
    // Drawing text needs a QGuiApplication. Without one a null image is returned, which both label
    // methods turn into runFailed.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return {};
    // Four bytes per pixel and 1500 pixels make rows of 6000 bytes without gaps, as imageStruct()
    // assumes.
    QImage picture(1500, 400, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    // The sign is taken separately so that the divisions work on a positive number: an offset of
    // -12600 seconds gives hours 03 and minutes 30, written as -0330.
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    const QString text = tr("Chart #%1\nPrinted %2")
                             .arg(page)
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + zone);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // The half-pixel shift centres the one-pixel pen on the outermost pixels, so the frame lies
    // wholly inside the picture.
    painter.drawRect(QRectF(0.5, 0.5, picture.width() - 1, picture.height() - 1));
    QFont font = QGuiApplication::font();
    font.setPointSizeF(40);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignVCenter, text);
    return picture;
}

ACCEL_Status MVXSpectroProofer::printLabel(std::int32_t page)
{
    qCInfo(lcAccel, "Printing label, page %d", page);
    std::int32_t action = 0;
    {
        std::lock_guard lock(_stateMutex);
        _layout.labelOffsetX = 0;
        // One patch row below the chart.
        _layout.labelOffsetY = MVXProofLayout::hundredths(
            _layout.chartMarginsMM.top + (_layout.patchRowsInChart + 1) * _layout.patchSizeMM.height());
        action = _layout.labelAction;
    }
    // With any other action there is no label to print, and that counts as success, so an
    // unmeasured run is not failed here.
    if (action != 1 && action != 2)
        return 0;
    const QImage picture = chartImage(page);
    return action == 2 ? printLabelACCELBitmap(page, picture) : printLabelECHOBitmap(page, picture);
}

ACCEL_Status MVXSpectroProofer::printLabelACCELBitmap(std::int32_t page, const QImage &picture)
{
    if (picture.isNull())
        return accel::runFailed;
    // A fresh snapshot is taken, so the record carries the offsets that printLabel() has just
    // stored. It borrows the pixels of the picture, which the caller keeps alive.
    const ACCEL_ImageStruct record = MVXProofRecords::imageStruct(layout(), picture);
    const std::shared_ptr<MVXAccelDocument> doc = document();
    ACCEL_Status status = doc->accelSetLabelImageForPageImagesCount(page, &record, 1);
    if (status == 0)
        status = doc->accelDrawLabel(page);
    return status;
}

ACCEL_Status MVXSpectroProofer::printLabelECHOBitmap(std::int32_t page, const QImage &picture)
{
    if (picture.isNull())
        return accel::runFailed;
    const std::shared_ptr<MVXAccelDocument> doc = document();
    const MVXProofLayout current = layout();
    // The label position is given to the SDK before any label data is written; if that fails, no
    // job is started and no label has to be ended.
    ACCEL_Status status = doc->accelSetLabelOffsetForPageOffset(page, current.labelOffsetY);
    if (status != 0)
        return status;
    // The label is a halftone job of its own, using the layout's print area. Its page is already
    // subtracted from the remaining rows, so autocut is requested with the label of the last page.
    status = initJobPrintAreaAutocut(current.pageSizePixels(), current.printAreaPixels(), remainingPatchRows() < 1);
    // A failing page start or end has already ended the job: it is not ended twice.
    if (status == 0) {
        status = initPage();
        if (status == 0) {
            // A failure here is remembered, but the page and job are still closed below, so that
            // the client is not left with an open job.
            if (const std::int32_t processed = _htm->processBitmapImageRep(picture)) {
                qCWarning(lcAccel, "processBits failed: %d", processed);
                status = accel::runFailed;
            }
            if (terminatePage() == 0)
                destroyJob();
        }
    }
    qCInfo(lcAccel, "Ending label");
    // Called whether or not the job succeeded, since the label offset has been set for this page
    // by now.
    doc->accelEndLabelForPage(page);
    return status;
}

// --- Saving what the unit measured ---------------------------------------------

ACCEL_Status MVXSpectroProofer::measurementNumberOfChartsCallback(std::int32_t page, std::int32_t groups,
                                                                  const MeasurementWriter &writer)
{
    // An empty writer means there is nothing to save, which is reported as success without
    // fetching any data.
    if (!writer)
        return 0;
    const std::shared_ptr<MVXAccelDocument> doc = document();
    ACCEL_Status status = 0;
    for (std::int32_t chart = 0; chart < groups; ++chart) {
        qCInfo(lcAccel, "AllocMeasurementData chart %d", chart);
        ACCEL_MeasurementDataStruct *data = doc->accelAllocMeasurementDataChartNumber(page, chart);
        if (data == nullptr)
            return accel::runFailed;
        const ACCEL_Status written = writer(*data, chart);
        qCInfo(lcAccel, "DeallocMeasurementData chart %d", chart);
        // The data goes back to the SDK before either status is looked at, so a failed write does
        // not leak it. If both fail, the status of the release is the one returned.
        status = doc->accelDeallocMeasurementData(data);
        if (status != 0)
            return status;
        if (written != 0)
            return written;
    }
    return status;
}

MVXSpectroProofer::MeasurementWriter MVXSpectroProofer::fileWriter(std::int32_t page)
{
    const QString folder = _measurementFolder;
    // The lambda captures this without owning it, so it must not outlive the run;
    // measureAndLabel() uses it at once and drops it.
    return [this, folder, page](const ACCEL_MeasurementDataStruct &data, std::int32_t chart) -> ACCEL_Status {
        // Page 2, chart 0 becomes measure_page2_0.txt. The name holds no run or time, so a later
        // run replaces the files of an earlier one.
        const QString path = folder + QStringLiteral("/measure_page%1_%2.txt").arg(page).arg(chart);
        qCInfo(lcAccel, "Writing measurement data, %d of %d patches: %s", data.measuredCount, data.patchCount,
               qPrintable(path));
        // The measured values are the point of the run: a file that cannot be
        // written fails it, and a half-written file never replaces an old one.
        QString error;
        // A null pointer with length 0 is accepted and leaves an empty file; only a null pointer
        // with a length is an error.
        if (data.data == nullptr && data.length > 0) {
            error = QStringLiteral("the SDK gave no data");
        } else if (!QDir().mkpath(folder)) {
            error = QStringLiteral("the folder cannot be made");
        } else {
            QSaveFile file(path);
            // The tests run in order and stop at the first failure, so commit() is reached only
            // after a complete write. Without it QSaveFile discards what was written.
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(reinterpret_cast<const char *>(data.data), qint64(data.length)) != qint64(data.length) ||
                !file.commit())
                error = file.errorString();
        }
        if (error.isEmpty())
            return 0;
        qCWarning(lcAccel, "Writing measurement data failed: %s: %s", qPrintable(path), qPrintable(error));
        setJobStatusText(tr("The measurement data could not be saved"));
        // This status travels back through measureAndLabel() to tick(), which cancels and deletes
        // the document and stops the run.
        return accel::runFailed;
    };
}
