/*
 * Runs a proof on a single worker thread and shows its reports in the sheet's labels and progress
 * bar. Reports come in on the run's threads and go through post(), which queues them to the GUI
 * thread. Finishing and cancelling both lead to done(), where _ended lets only the first one
 * through and the run is then detached.
 */
#include "MVXProoferWindowController.h"

#include "epson/measurement/MVXSpectroProofer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

MVXProoferWindowController::MVXProoferWindowController(QWidget *parent)
    : MVXPrinterRunSheet(parent)
{
    setWindowTitle(tr("SpectroProofer"));
    // With one thread, queued runs execute one after the other.
    _queue.setMaxThreadCount(1);
    column()->addWidget(progressBar());
    _printerStatus = addLine();
    _jobStatus = addLine();
    connect(cancelButton(), &QPushButton::clicked, this, &MVXProoferWindowController::cancel);
}

MVXProoferWindowController::~MVXProoferWindowController()
{
    // Detach first, so that the run has no delegate left while the destructor waits for main() to
    // return.
    releaseProofer();
    _queue.waitForDone();
}

void MVXProoferWindowController::startProofOperation(std::shared_ptr<MVXSpectroProofer> proofer)
{
    _proofer = std::move(proofer);
    _proofer->setDelegate(this);
    _proofer->setPatchCountX(20);
    _proofer->setPatchCountY(2);
    _proofer->setDryAction(3);
    _proofer->setMeasurementAction(0);
    _proofer->setLabelAction(1);
    _proofer->setDryDuty(75);
    _proofer->setDryingTimeSeconds(150);
    const QPointer<MVXProoferWindowController> self(this);
    // The observer is called on the thread that ended the run, which must not release it, so
    // done() is queued. The application object receives the call because the sheet may be gone by
    // then; the QPointer is tested on delivery.
    _proofer->addFinishedObserver([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] {
                if (self && !self->_ended)
                    self->done(finishedCode);
            },
            Qt::QueuedConnection);
    });
    // The queued task holds its own reference, so the run outlives a releaseProofer() that comes
    // while main() executes.
    const std::shared_ptr<MVXSpectroProofer> run = _proofer;
    _queue.start([run] { run->main(); });
}

void MVXProoferWindowController::setPrinterStatusMessage(const QString &text)
{
    _printerStatus->setText(text);
}

void MVXProoferWindowController::setJobStatusMessage(const QString &text)
{
    _jobStatus->setText(text);
}

template<typename Update>
void MVXProoferWindowController::post(Update update)
{
    const QPointer<MVXProoferWindowController> self(this);
    QMetaObject::invokeMethod(
        this, [self, update] {
            // Tested on delivery, not on posting: a report already queued when the sheet ends is
            // dropped here.
            if (self && !self->_ended)
                update(*self);
        },
        Qt::QueuedConnection);
}

void MVXProoferWindowController::prooferSetPrinterStatusText(MVXSpectroProofer *, const QString &text)
{
    post([text](MVXProoferWindowController &c) { c.setPrinterStatusMessage(text); });
}

void MVXProoferWindowController::prooferSetJobStatusText(MVXSpectroProofer *, const QString &text)
{
    post([text](MVXProoferWindowController &c) { c.setJobStatusMessage(text); });
}

void MVXProoferWindowController::prooferSetProgressPercentage(MVXSpectroProofer *, double fraction)
{
    post([fraction](MVXProoferWindowController &c) {
        // A fraction of 0.426 shows as 43; 1.2 is clamped to 1.0 and shows as 100.
        c.progressBar()->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)));
    });
}

void MVXProoferWindowController::cancel()
{
    done(cancelledCode);
}

void MVXProoferWindowController::done(int code)
{
    if (_ended)
        return;
    // Set before anything else, so that a finish notice still in the queue cannot end the sheet a
    // second time.
    _ended = true;
    if (code == cancelledCode && _proofer)
        _proofer->cancel();
    releaseProofer();
    QDialog::done(code);
}

void MVXProoferWindowController::releaseProofer()
{
    if (!_proofer)
        return;
    // After this no report of the run reaches the sheet.
    _proofer->setDelegate(nullptr);
    _proofer.reset();
}
