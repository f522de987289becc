#pragma once

#include "epson/measurement/MVXAccelInterface.h"
#include "epson/measurement/MVXProofConfiguration.h"
#include "epson/measurement/MVXProofLayout.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class MVXAccel;
class MVXAccelDocument;
class MVXAccelManager;
class MVXEpsonHTM;
class MVXSpectroProoferDelegate;

// Measures colour with the printer's inline measuring unit: prints colour
// patches through the measurement SDK, lets them dry, has them measured, stores the
// measurement data in files and prints a label under each chart.
//
// main() starts the run on a worker thread: it opens a session, creates the
// SDK document and prints the first page. From then on the SDK drives the
// run: it calls statusCallback() on its own thread, and each tick answers the
// job state (next pages, measurement data, labels, the end). The run is over
// when isFinished() turns true; the observers hear of it once, on the thread
// that ended the run (they must not release the run from there).
//
// Ticks and the start are serialised: a tick that comes while the start still
// prints the first page only shows texts and progress; whatever it would act
// on (cancellation, measurement, next page, failures) waits for a later tick.
class MVXSpectroProofer : public std::enable_shared_from_this<MVXSpectroProofer>
{
public:
    using MeasurementWriter = std::function<ACCEL_Status(const ACCEL_MeasurementDataStruct &data, std::int32_t chart)>;

    static std::shared_ptr<MVXSpectroProofer> initWithDictionary(const MVXProofConfiguration &configuration);
    ~MVXSpectroProofer();
    MVXSpectroProofer(const MVXSpectroProofer &) = delete;
    MVXSpectroProofer &operator=(const MVXSpectroProofer &) = delete;

    // Settings, set before main() runs.
    void setPatchCountX(std::int32_t value) { _layout.patchCountX = value; }
    void setPatchCountY(std::int32_t value) { _patchCountY = value; }
    void setDryAction(std::int32_t value) { _layout.dryAction = value; }
    void setMeasurementAction(std::int32_t value) { _layout.measurementAction = value; }
    void setLabelAction(std::int32_t value) { _layout.labelAction = value; }
    void setDryDuty(std::int32_t value) { _layout.dryDuty = value; }
    void setDryingTimeSeconds(std::int32_t value) { _layout.dryingTimeSeconds = value; }
    // Where the measurement files go (made when missing); by default the
    // application's data folder "Measurements".
    void setMeasurementFolder(const QString &folder) { _measurementFolder = folder; }
    QString measurementFolder() const { return _measurementFolder; }
    // The SDK the run uses; by default the shared one.
    void setAccelManager(std::shared_ptr<MVXAccelManager> manager) { _manager = std::move(manager); }
    // Not owned; cleared with null. Never called after clearing returns.
    void setDelegate(MVXSpectroProoferDelegate *delegate);

    // The layout as it stands (after the start: with the run's own values).
    MVXProofLayout layout() const;
    std::int32_t patchCountY() const { return _patchCountY; }
    std::int32_t remainingPatchRows() const;

    void main();
    void cancel() { _cancelled = true; }
    bool isCancelled() const { return _cancelled; }
    bool isFinished() const { return _finished; }
    // Called once when the run is finished (at once when it already is).
    void addFinishedObserver(std::function<void()> observer);

    // One tick of the SDK's status thread; 0 asks for more ticks.
    ACCEL_Status statusCallback();
    // Ends the run: stops the status ticks, closes the printer, finishes.
    void stop();

    static QString printerStatusString(std::int32_t state);
    // The label picture of `page`: 1500 × 400 pixels, 4 bytes per pixel (R, G,
    // B, A), black on white with a border; null without a GUI application.
    static QImage chartImage(std::int32_t page);

private:
    explicit MVXSpectroProofer(const MVXProofConfiguration &configuration);

    // Start (under the run lock).
    ACCEL_Status start();
    void readProoferOptions();
    ACCEL_Status checkPrinterStatus();
    ACCEL_Status startDocument();
    ACCEL_Status startPageNumber(std::int32_t page);
    ACCEL_Status endPageRepeatedly();
    void cancelDocument();
    void deleteDocument();

    // Ticks.
    ACCEL_Status tick(bool ownsRun);
    void reportPrinterStatus();
    // Logs the job state and shows its texts and progress; true when the
    // state is one that only reports (nothing to act on, result 0).
    bool describeJobState(std::int32_t state, const ACCEL_JobStatusStruct &job, ACCEL_Status &result);
    ACCEL_Status measureAndLabel(const ACCEL_JobStatusStruct &job);
    ACCEL_Status nextPageOrEnd(const ACCEL_JobStatusStruct &job);

    // What is printed and what is kept of the measuring.
    ACCEL_Status createChart();
    ACCEL_Status beginChartCallback(const void *record);
    ACCEL_Status chartCallback(const void *record);
    ACCEL_Status endChartCallback();
    ACCEL_Status initJobPrintAreaAutocut(QSizeF paperSize, QSizeF printArea, bool autocut);
    ACCEL_Status initPage();
    ACCEL_Status terminatePage();
    ACCEL_Status destroyJob();
    ACCEL_Status printLabel(std::int32_t page);
    ACCEL_Status printLabelACCELBitmap(std::int32_t page, const QImage &picture);
    ACCEL_Status printLabelECHOBitmap(std::int32_t page, const QImage &picture);
    ACCEL_Status measurementNumberOfChartsCallback(std::int32_t page, std::int32_t groups,
                                                   const MeasurementWriter &writer);
    MeasurementWriter fileWriter(std::int32_t page);
    QVariantMap printInfo(bool autocut) const;

    void setPrinterStatusText(const QString &text);
    void setJobStatusText(const QString &text);
    void setProgress(double fraction);
    std::shared_ptr<MVXAccelDocument> document() const;
    std::shared_ptr<MVXAccel> session() const;

    const MVXProofConfiguration _configuration;
    MVXProofLayout _layout;
    std::int32_t _patchCountY = 2;
    std::int32_t _remainingPatchRows = 0;
    QString _measurementFolder;
    std::shared_ptr<MVXAccelManager> _manager;

    // Held by the start and by every tick that acts; see the class comment.
    std::mutex _runMutex;
    // Guards the session, document and halftone client pointers and the layout.
    mutable std::mutex _stateMutex;
    std::shared_ptr<MVXAccel> _accel;
    std::shared_ptr<MVXAccelDocument> _accelDoc;
    std::shared_ptr<MVXEpsonHTM> _htm;
    std::shared_ptr<MVXSpectroProofer> _selfReference;

    std::mutex _delegateMutex;
    MVXSpectroProoferDelegate *_delegate = nullptr;

    std::atomic<bool> _cancelled = false;
    std::atomic<bool> _finished = false;
    std::mutex _observerMutex;
    std::vector<std::function<void()>> _finishedObservers;
};
