#pragma once

#include "widgets/controls/MVXPrinterRunSheet.h"

#include <functional>
#include <optional>

class QLabel;

// The progress sheet of a print run, modal to its document window: the
// printer's model and picture, the document's name, a status line, a bar
// from 0 to 100 and an estimate of the time left.
//
// Cancel (also Esc, or closing the sheet) asks once, through
// cancelRequested(), for the run to stop, and leaves the sheet up: it keeps
// showing what the run's owner writes on it until the owner ends it with
// done(finishedCode) once the run has stopped. GUI thread only.
class MVXProgressWindowController final : public MVXPrinterRunSheet
{
    Q_OBJECT

public:
    static constexpr int finishedCode = -1000;
    static constexpr int cancelledCode = -1001;
    // Seconds on a clock that never goes back; the sheet's estimates read it.
    using Clock = std::function<double()>;

    // `clock` empty: the system's steady clock.
    explicit MVXProgressWindowController(QWidget *parent = nullptr, Clock clock = {});
    ~MVXProgressWindowController() override;

    // The document's name.
    void setTitle(const QString &title);
    void setStatusMessage(const QString &message);
    // The fraction of the run done, 0 to 1: the bar shows it, and from 5 %
    // on (below 1) the time left is estimated from the time since this sheet
    // was last told 0, the start of its run.
    void setPercentage(double fraction);
    // The time left in seconds, shown as "1:23.3 remaining"; none (hidden) for 0 or less.
    void setEstimatedTime(double seconds);

    QLabel *documentTitle() const { return _documentTitle; }
    QLabel *statusText() const { return _statusText; }
    QLabel *timeLabel() const { return _timeLabel; }
    QLabel *timeText() const { return _timeText; }
    QProgressBar *progress() const { return progressBar(); }

    // The Cancel button: asks for the run to stop (once) without ending the sheet.
    void printCancelled();
    void reject() override;

signals:
    void cancelRequested();
    void statusMessageChanged(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Clock _clock;
    // When the run began, on _clock; none before the first report of 0.
    std::optional<double> _startTime;
    bool _cancelRequested = false;

    QLabel *_documentTitle = nullptr;
    QLabel *_statusText = nullptr;
    QLabel *_timeLabel = nullptr;
    QLabel *_timeText = nullptr;
};
