#pragma once

#include "epson/measurement/MVXAccelInterface.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class MVXAccel;
class MVXAccelManager;

// One measurement job of the SDK on an open session: each operation calls one
// SDK entry point with the session handle and the document number, logs a
// failure and answers the SDK's status unchanged. It also holds what the SDK
// calls back during the job (status ticks, chart start, bands, end). The
// session that created the document must stay open while it is used.
class MVXAccelDocument
{
public:
    // A callable the SDK reaches through the entry points: the chart ones get
    // the SDK's record, the status one nothing.
    using RecordCallback = std::function<ACCEL_Status(const void *record)>;
    using StatusCallback = std::function<ACCEL_Status()>;

    MVXAccelDocument(std::int32_t number, const MVXAccel &accel);
    ~MVXAccelDocument();
    MVXAccelDocument(const MVXAccelDocument &) = delete;
    MVXAccelDocument &operator=(const MVXAccelDocument &) = delete;

    std::int32_t documentNumber() const { return _docNumber; }
    static constexpr std::int32_t measurementUnits() { return 1; }

    ACCEL_Status accelSetDriverName(const QString &name);
    ACCEL_Status accelSetOSVersion(const QString &version);
    ACCEL_Status accelSetMediaCode(const QString &code);
    ACCEL_Status accelSetStatusCallbackIntervalTime(std::int32_t milliseconds);
    ACCEL_Status accelStartDocument(const ACCEL_DocStruct &record);
    // Starts printing; the SDK calls `status` on its own thread from now on
    // until the status calls are stopped.
    ACCEL_Status accelPrintDocument(StatusCallback status);
    // Orders the chart; during the call the SDK calls `begin`, `band` (once
    // per band) and `end` on this thread.
    ACCEL_Status accelCreateChartBeginCallbackChartCallbackEndCallback(const ACCEL_CreateChartStruct &record,
                                                                       RecordCallback begin, RecordCallback band,
                                                                       RecordCallback end);
    ACCEL_Status accelStartPageWithDryingStructDryingStructCountMeasurementStructMeasurementStructCount(
        const ACCEL_ArtificialDryingStruct *drying, std::uint64_t dryingCount, const ACCEL_MeasurementStruct *measurement,
        std::uint64_t measurementCount);
    ACCEL_Status accelWriteLength(const std::uint8_t *bytes, std::uint64_t length);
    // pageNotFinished is not a failure worth a log line: call again.
    ACCEL_Status accelEndPage();
    // The SDK's measurement data of one chart group; null on failure.
    ACCEL_MeasurementDataStruct *accelAllocMeasurementDataChartNumber(std::int32_t page, std::int32_t chart);
    ACCEL_Status accelDeallocMeasurementData(ACCEL_MeasurementDataStruct *data);
    ACCEL_Status accelSetLabelOffsetForPageOffset(std::int32_t page, std::int32_t offset);
    ACCEL_Status accelSetLabelImageForPageImagesCount(std::int32_t page, const ACCEL_ImageStruct *images,
                                                      std::uint64_t count);
    ACCEL_Status accelDrawLabel(std::int32_t page);
    ACCEL_Status accelEndLabelForPage(std::int32_t page);
    ACCEL_Status accelEndDocument();
    ACCEL_Status accelCancelDocument();
    ACCEL_Status accelDeleteDocument();
    ACCEL_Status accelGetJobStatus(ACCEL_JobStatusStruct &status);
    ACCEL_Status accelStopStatusCallback();
    void detailedError();

    // The entry points handed to the SDK. Their context is the document; a
    // context that is no living document, a null pointer or record, a count
    // below 1 or a missing callable answer missingArgument without calling
    // anything.
    static ACCEL_Status statusEntry(void *pointer, std::int32_t count, void *context);
    static ACCEL_Status chartStartEntry(void *pointer, std::int32_t count, const void *record, void *context);
    static ACCEL_Status chartBandEntry(void *pointer, std::int32_t count, const void *record, void *context);
    static ACCEL_Status chartEndEntry(void *pointer, std::int32_t count, const void *record, void *context);

private:
    enum class Slot { Begin, Band, End };
    static ACCEL_Status chartEntry(Slot slot, void *pointer, std::int32_t count, const void *record, void *context);
    // A copy of the callable, taken under the guard.
    RecordCallback callback(Slot slot) const;
    ACCEL_Status text(ACCEL_Status (*ACCEL_Function::*entry)(ACCEL_Handle, std::int32_t, ACCEL_Text, std::uint64_t),
                      const char *name, const QString &value);

    std::shared_ptr<MVXAccelManager> _accel; // keeps the library loaded
    ACCEL_Handle _accelHandle;
    std::int32_t _docNumber;
    ACCEL_Function _funcs;

    mutable std::mutex _callbackMutex;
    RecordCallback _beginChartCallback;
    RecordCallback _chartCallback;
    RecordCallback _endChartCallback;
    StatusCallback _statusCallback;
};
