/*
 * Lays out the progress sheet of a print run and turns the fractions it is told into a bar
 * position and a time left. The estimate needs a start time, so a report of 0 has to come before
 * the others. The Cancel button, reject() and a window close all lead to printCancelled(), which
 * asks for the stop and leaves the sheet open.
 */
#include "window/output/MVXProgressWindowController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

MVXProgressWindowController::MVXProgressWindowController(QWidget *parent, Clock clock)
    : MVXPrinterRunSheet(parent), _clock(clock ? std::move(clock) : Clock(steadySeconds))
{
    setWindowTitle(tr("Printing"));
    _documentTitle = addLine();
    _statusText = addLine();
    column()->addWidget(progressBar());
    auto *time = new QHBoxLayout;
    _timeLabel = new QLabel(tr("Estimated time:"), this);
    _timeText = new QLabel(this);
    time->addWidget(_timeLabel);
    time->addWidget(_timeText, 1);
    column()->addLayout(time);
    connect(cancelButton(), &QPushButton::clicked, this, &MVXProgressWindowController::printCancelled);
    // Hides both time labels until there is an estimate to show.
    setEstimatedTime(0);
}

MVXProgressWindowController::~MVXProgressWindowController() = default;

void MVXProgressWindowController::setTitle(const QString &title)
{
    _documentTitle->setText(title);
}

void MVXProgressWindowController::setStatusMessage(const QString &message)
{
    _statusText->setText(message);
    emit statusMessageChanged(message);
}

// The estimate assumes a steady pace: 30 s gone at 0.25 gives 30 * 0.75 / 0.25 = 90 s left. Each
// report of exactly 0 starts the clock anew.
void MVXProgressWindowController::setPercentage(double fraction)
{
    if (fraction == 0)
        _startTime = _clock();
    progressBar()->setValue(int(std::lround(fraction * 100)));
    // Too early an estimate says little.
    if (fraction > 0.05 && fraction < 1 && _startTime)
        setEstimatedTime((_clock() - *_startTime) * (1 - fraction) / fraction);
}

void MVXProgressWindowController::setEstimatedTime(double seconds)
{
    const bool shown = seconds > 0;
    _timeLabel->setVisible(shown);
    _timeText->setVisible(shown);
    if (!shown)
        return;
    // Rounding to whole tenths before splitting lets the carry reach the minutes: 59.96 s becomes
    // 600 tenths and reads 1:00.0, not 0:60.0.
    const long long tenths = std::llround(seconds * 10);
    _timeText->setText(tr("%1:%2.%3 remaining")
                           .arg(tenths / 600)
                           .arg((tenths % 600) / 10, 2, 10, QLatin1Char('0'))
                           .arg(tenths % 10));
}

void MVXProgressWindowController::printCancelled()
{
    if (_cancelRequested)
        return;
    // Set before the signal goes out, so a slot that comes back here finds the request already
    // made.
    _cancelRequested = true;
    cancelButton()->setEnabled(false);
    emit cancelRequested();
}

void MVXProgressWindowController::reject()
{
    printCancelled();
}

void MVXProgressWindowController::closeEvent(QCloseEvent *event)
{
    // The sheet goes when the run has stopped, not before.
    event->ignore();
    printCancelled();
}
