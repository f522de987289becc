/*
 * Forwards job operations to a copy of the SDK's function table and brings the SDK's callbacks
 * back to the right document. The SDK receives the document's address as context; the static entry
 * points look it up in a process-wide registry of living documents, copy the stored callable under
 * locks and run the copy with no lock held. Where both locks are needed, the registry's is taken
 * before the document's, and new code has to keep that order.
 */
#include "MVXAccelDocument.h"

#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXAccelLog.h"
#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXAccelText.h"

#include <set>

namespace {

// The documents alive now: a context the SDK hands back is used only when it
// is one of them.
std::mutex &registryMutex()
{
    // A function-local static is built on first use, and the language makes that safe across
    // threads.
    static std::mutex mutex;
    return mutex;
}

std::set<const void *> &registry()
{
    static std::set<const void *> documents;
    return documents;
}

// Like accelLogged(), but with the page in the log line, since a job makes these calls for several
// page numbers.
ACCEL_Status loggedForPage(ACCEL_Status status, const char *call, std::int32_t page)
{
    if (status != 0)
        qCWarning(lcAccel, "%s (page %d) failed: 0x%x", call, page, status);
    return status;
}

} // namespace

// Copies what it needs from the session instead of keeping a reference to it: the shared manager,
// the raw handle and the function table.
MVXAccelDocument::MVXAccelDocument(std::int32_t number, const MVXAccel &accel)
    : _accel(accel.accel())
    , _accelHandle(accel.accelHandle())
    , _docNumber(number)
    , _funcs(accel.accel()->funcs())
{
    // Registered before the address can reach the SDK, which happens first in accelPrintDocument()
    // or the chart call.
    std::lock_guard lock(registryMutex());
    registry().insert(this);
}

MVXAccelDocument::~MVXAccelDocument()
{
    std::lock_guard lock(registryMutex());
    // Runs before the members are destroyed, and waits while an entry point holds the registry
    // lock. An entry point therefore either copies its callable from a whole document or no longer
    // finds it.
    registry().erase(this);
}

// `entry` points to a field of the function table that itself holds a function pointer, so one
// body serves each call taking a text. `name` is used for the log line alone.
ACCEL_Status MVXAccelDocument::text(ACCEL_Status (*ACCEL_Function::*entry)(ACCEL_Handle, std::int32_t, ACCEL_Text,
                                                                           std::uint64_t),
                                    const char *name, const QString &value)
{
    const MVXAccelText bytes(value);
    const ACCEL_Status status = (_funcs.*entry)(_accelHandle, _docNumber, bytes.data(), bytes.length());
    if (status != 0)
        qCWarning(lcAccel).noquote() << QStringLiteral("%1 '%2' failed: 0x%3")
                                            .arg(QLatin1String(name), value)
                                            .arg(status, 0, 16);
    return status;
}

ACCEL_Status MVXAccelDocument::accelSetDriverName(const QString &name)
{
    return text(&ACCEL_Function::SetDriverName, "SetDriverName", name);
}

ACCEL_Status MVXAccelDocument::accelSetOSVersion(const QString &version)
{
    return text(&ACCEL_Function::SetOSVersion, "SetOSVersion", version);
}

ACCEL_Status MVXAccelDocument::accelSetMediaCode(const QString &code)
{
    return text(&ACCEL_Function::SetMediaGlobalCode, "SetMediaGlobalCode", code);
}

ACCEL_Status MVXAccelDocument::accelSetStatusCallbackIntervalTime(std::int32_t milliseconds)
{
    const ACCEL_Status status = _funcs.SetStatusCallBackIntervalTime(_accelHandle, _docNumber, milliseconds);
    if (status != 0)
        qCWarning(lcAccel, "SetStatusCallBackIntervalTime (%d ms) failed: 0x%x", milliseconds, status);
    return status;
}

ACCEL_Status MVXAccelDocument::accelStartDocument(const ACCEL_DocStruct &record)
{
    return accelLogged(_funcs.StartDoc(_accelHandle, _docNumber, &record), "StartDoc");
}

ACCEL_Status MVXAccelDocument::accelPrintDocument(StatusCallback status)
{
    {
        // Stored before PrintDoc, since a tick may arrive on the SDK's thread before that call
        // returns. The inner block frees the lock first.
        std::lock_guard lock(_callbackMutex);
        _statusCallback = std::move(status);
    }
    return accelLogged(_funcs.PrintDoc(_accelHandle, _docNumber, &MVXAccelDocument::statusEntry, this), "PrintDoc");
}

ACCEL_Status MVXAccelDocument::accelCreateChartBeginCallbackChartCallbackEndCallback(
    const ACCEL_CreateChartStruct &record, RecordCallback begin, RecordCallback band, RecordCallback end)
{
    {
        // The lock must be gone before CreateChart: the SDK calls back on this same thread, and
        // callback() takes this non-recursive mutex again, which would deadlock.
        std::lock_guard lock(_callbackMutex);
        _beginChartCallback = std::move(begin);
        _chartCallback = std::move(band);
        _endChartCallback = std::move(end);
    }
    // The SDK takes the entry points in the order band, start, end, unlike this method's own
    // parameters.
    return accelLogged(_funcs.CreateChart(_accelHandle, _docNumber, &record, nullptr, nullptr,
                                     &MVXAccelDocument::chartBandEntry, &MVXAccelDocument::chartStartEntry,
                                     &MVXAccelDocument::chartEndEntry, this),
                  "CreateChart");
}

ACCEL_Status MVXAccelDocument::accelStartPageWithDryingStructDryingStructCountMeasurementStructMeasurementStructCount(
    const ACCEL_ArtificialDryingStruct *drying, std::uint64_t dryingCount, const ACCEL_MeasurementStruct *measurement,
    std::uint64_t measurementCount)
{
    return accelLogged(_funcs.StartPage(_accelHandle, _docNumber, drying, dryingCount, measurement, measurementCount),
                  "StartPage");
}

ACCEL_Status MVXAccelDocument::accelWriteLength(const std::uint8_t *bytes, std::uint64_t length)
{
    // Not logged here, so the returned status is the caller's only sign of a failure.
    return _funcs.Write(_accelHandle, _docNumber, bytes, length);
}

ACCEL_Status MVXAccelDocument::accelEndPage()
{
    const ACCEL_Status status = _funcs.EndPage(_accelHandle, _docNumber);
    // A page still in progress is an ordinary answer while the caller repeats the call, so it is
    // passed on without filling the log.
    return status == accel::pageNotFinished ? status : accelLogged(status, "EndPage");
}

ACCEL_MeasurementDataStruct *MVXAccelDocument::accelAllocMeasurementDataChartNumber(std::int32_t page,
                                                                                    std::int32_t chart)
{
    // Answers a pointer instead of a status, so null is the only sign of failure. The data goes
    // back through accelDeallocMeasurementData() on the same document, which supplies the matching
    // handle and number.
    ACCEL_MeasurementDataStruct *data = _funcs.AllocMeasurementData(_accelHandle, _docNumber, page, chart, -1);
    if (data == nullptr)
        qCWarning(lcAccel, "AllocMeasurementData (page %d, chart %d) failed", page, chart);
    return data;
}

ACCEL_Status MVXAccelDocument::accelDeallocMeasurementData(ACCEL_MeasurementDataStruct *data)
{
    return accelLogged(_funcs.DeallocMeasurementData(_accelHandle, _docNumber, data), "DeallocMeasurementData");
}

ACCEL_Status MVXAccelDocument::accelSetLabelOffsetForPageOffset(std::int32_t page, std::int32_t offset)
{
    // The unit from measurementUnits() goes along with the offset. The log line carries page and
    // offset, which is why accelLogged() is not used.
    const ACCEL_Status status = _funcs.SetLabelOffset(_accelHandle, _docNumber, page, measurementUnits(), offset);
    if (status != 0)
        qCWarning(lcAccel, "SetLabelOffset (page %d, offset %d) failed: 0x%x", page, offset, status);
    return status;
}

ACCEL_Status MVXAccelDocument::accelSetLabelImageForPageImagesCount(std::int32_t page, const ACCEL_ImageStruct *images,
                                                                    std::uint64_t count)
{
    return loggedForPage(_funcs.SetLabelImage(_accelHandle, _docNumber, page, images, count), "SetLabelImage", page);
}

ACCEL_Status MVXAccelDocument::accelDrawLabel(std::int32_t page)
{
    return loggedForPage(_funcs.DrawLabel(_accelHandle, _docNumber, page), "DrawLabel", page);
}

ACCEL_Status MVXAccelDocument::accelEndLabelForPage(std::int32_t page)
{
    return loggedForPage(_funcs.EndLabel(_accelHandle, _docNumber, page), "EndLabel", page);
}

ACCEL_Status MVXAccelDocument::accelEndDocument()
{
    return accelLogged(_funcs.EndDoc(_accelHandle, _docNumber), "EndDoc");
}

ACCEL_Status MVXAccelDocument::accelCancelDocument()
{
    return accelLogged(_funcs.CancelDoc(_accelHandle, _docNumber), "CancelDoc");
}

ACCEL_Status MVXAccelDocument::accelDeleteDocument()
{
    return accelLogged(_funcs.DeleteDoc(_accelHandle, _docNumber), "DeleteDoc");
}

ACCEL_Status MVXAccelDocument::accelGetJobStatus(ACCEL_JobStatusStruct &status)
{
    return accelLogged(_funcs.GetJobStatus(_accelHandle, _docNumber, &status), "GetJobStatus");
}

ACCEL_Status MVXAccelDocument::accelStopStatusCallback()
{
    return accelLogged(_funcs.StopStatusCallBack(_accelHandle, _docNumber), "StopStatusCallBack");
}

void MVXAccelDocument::detailedError()
{
    // Asks by session handle alone, so the record describes the session and not this document in
    // particular.
    MVXAccel::logDetailedError(_funcs, _accelHandle);
}

MVXAccelDocument::RecordCallback MVXAccelDocument::callback(Slot slot) const
{
    // Held until the return value has been copied, so a chart call storing new callables cannot
    // change one halfway through.
    std::lock_guard lock(_callbackMutex);
    switch (slot) {
    case Slot::Begin:
        return _beginChartCallback;
    case Slot::Band:
        return _chartCallback;
    case Slot::End:
        return _endChartCallback;
    }
    // Reached only by a value outside the enumeration; the empty callable makes chartEntry()
    // answer missingArgument.
    return {};
}

ACCEL_Status MVXAccelDocument::statusEntry(void *pointer, std::int32_t count, void *context)
{
    // `pointer` and `count` are only checked, never read or passed on.
    if (pointer == nullptr || count < 1 || context == nullptr)
        return accel::missingArgument;
    StatusCallback status;
    {
        std::lock_guard registryLock(registryMutex());
        // Compares addresses only. The context must not be cast or read before it is found here,
        // as it may belong to a document already destroyed.
        if (registry().count(context) == 0)
            return accel::missingArgument;
        const auto *document = static_cast<const MVXAccelDocument *>(context);
        std::lock_guard lock(document->_callbackMutex);
        // The copy keeps alive what the callable holds by value. Anything it captures by reference
        // needs a lifetime of its own, since the document may be gone when it runs.
        status = document->_statusCallback;
    }
    // Called on a copy: the document may go while the tick runs.
    return status ? status() : accel::missingArgument;
}

ACCEL_Status MVXAccelDocument::chartEntry(Slot slot, void *pointer, std::int32_t count, const void *record,
                                          void *context)
{
    if (pointer == nullptr || count < 1 || record == nullptr || context == nullptr)
        return accel::missingArgument;
    RecordCallback chart;
    {
        std::lock_guard registryLock(registryMutex());
        if (registry().count(context) == 0)
            return accel::missingArgument;
        // callback() takes the document's lock inside the registry's, the same order as in
        // statusEntry().
        chart = static_cast<const MVXAccelDocument *>(context)->callback(slot);
    }
    // With both locks released, the callable may use the document, or create and destroy others,
    // without deadlock. `record` is passed on as the SDK gave it, so the callable has to know its
    // type for this slot.
    return chart ? chart(record) : accel::missingArgument;
}

ACCEL_Status MVXAccelDocument::chartStartEntry(void *pointer, std::int32_t count, const void *record, void *context)
{
    // The SDK's signature has no room for a slot, so each chart event has an entry point of its
    // own that adds it.
    return chartEntry(Slot::Begin, pointer, count, record, context);
}

ACCEL_Status MVXAccelDocument::chartBandEntry(void *pointer, std::int32_t count, const void *record, void *context)
{
    return chartEntry(Slot::Band, pointer, count, record, context);
}

ACCEL_Status MVXAccelDocument::chartEndEntry(void *pointer, std::int32_t count, const void *record, void *context)
{
    return chartEntry(Slot::End, pointer, count, record, context);
}
