#pragma once

#include "epson/measurement/MVXSpectroProoferDelegate.h"
#include "widgets/controls/MVXPrinterRunSheet.h"

#include <QThreadPool>

#include <memory>
#include <mutex>

class MVXSpectroProofer;
class QLabel;

// The progress sheet of a proof run: the printer's name and picture, a
// progress bar, the printer and job status lines and a Cancel button. It
// owns the queue the run executes on, gives the run its chart and drying
// settings and is its delegate, moving every report to the GUI thread in the
// order it came. The sheet ends with finishedCode when the run finishes and
// with cancelledCode at once when the user cancels; the run is then
// cancelled and its later reports are dropped.
class MVXProoferWindowController : public MVXPrinterRunSheet, public MVXSpectroProoferDelegate
{
    Q_OBJECT

public:
    static constexpr int finishedCode = -1000;
    static constexpr int cancelledCode = -1001;

    explicit MVXProoferWindowController(QWidget *parent = nullptr);
    ~MVXProoferWindowController() override;

    // Becomes the run's delegate, gives it the sheet's settings and queues it.
    void startProofOperation(std::shared_ptr<MVXSpectroProofer> proofer);
    // The two status lines, set at once (GUI thread only).
    void setPrinterStatusMessage(const QString &text);
    void setJobStatusMessage(const QString &text);

    // Any thread; each returns at once.
    void prooferSetPrinterStatusText(MVXSpectroProofer *proofer, const QString &text) override;
    void prooferSetJobStatusText(MVXSpectroProofer *proofer, const QString &text) override;
    void prooferSetProgressPercentage(MVXSpectroProofer *proofer, double fraction) override;

    // Waits until the queue has run what was queued (the start of a run).
    void waitForQueue() { _queue.waitForDone(); }

    QProgressBar *progressIndicator() const { return progressBar(); }
    QLabel *printerStatus() const { return _printerStatus; }
    QLabel *jobStatus() const { return _jobStatus; }

public Q_SLOTS:
    // Ends the sheet with cancelledCode.
    void cancel();
    void done(int code) override;

private:
    // Runs `update` on the GUI thread unless the sheet has ended by then.
    template<typename Update>
    void post(Update update);
    void releaseProofer();

    QThreadPool _queue;
    std::shared_ptr<MVXSpectroProofer> _proofer;
    bool _ended = false;

    QLabel *_printerStatus = nullptr;
    QLabel *_jobStatus = nullptr;
};
