#include "MVXProoferWindowController.h"

#include "epson/measurement/MVXSpectroProofer.h"
#include "printers/manager/MVXPrinter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

MVXProoferWindowController::MVXProoferWindowController(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("SpectroProofer"));
    setWindowModality(Qt::WindowModal);
    _queue.setMaxThreadCount(1);

    _printerImage = new QLabel(this);
    _printerImage->setFixedSize(96, 96);
    _printerImage->setAlignment(Qt::AlignCenter);
    _printerName = new QLabel(this);
    QFont bold = _printerName->font();
    bold.setBold(true);
    _printerName->setFont(bold);
    _progressIndicator = new QProgressBar(this);
    _progressIndicator->setRange(0, 100);
    _progressIndicator->setValue(0);
    _progressIndicator->setTextVisible(false);
    _printerStatus = new QLabel(this);
    _jobStatus = new QLabel(this);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    connect(_cancelButton, &QPushButton::clicked, this, &MVXProoferWindowController::cancel);

    auto *texts = new QVBoxLayout;
    texts->addWidget(_printerName);
    texts->addWidget(_progressIndicator);
    texts->addWidget(_printerStatus);
    texts->addWidget(_jobStatus);
    auto *top = new QHBoxLayout;
    top->addWidget(_printerImage, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

MVXProoferWindowController::~MVXProoferWindowController()
{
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
    _proofer->addFinishedObserver([self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] {
                if (self && !self->_ended)
                    self->done(finishedCode);
            },
            Qt::QueuedConnection);
    });
    const std::shared_ptr<MVXSpectroProofer> run = _proofer;
    _queue.start([run] { run->main(); });
}

void MVXProoferWindowController::setPrinter(const MVXPrinter &printer)
{
    _printerName->setText(printer.printerModel());
    const QImage picture = printer.thumbnailImage();
    _printerImage->setPixmap(picture.isNull() ? QPixmap()
                                              : QPixmap::fromImage(picture.scaled(_printerImage->size(), Qt::KeepAspectRatio,
                                                                                  Qt::SmoothTransformation)));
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
        c._progressIndicator->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)));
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
