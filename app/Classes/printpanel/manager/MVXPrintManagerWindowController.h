#pragma once

#include "printpanel/manager/MVXPrintManagerEnvironment.h"

#include "platform/OwnedWorker.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class MVXJobModel;
class MVXJobTableModel;
class MVXJobTableView;
class MVXPrinter;
class MVXPrinterCollectionModel;
class MVXPrinterTilesModel;
class MVXPrintManagerSettingsSheet;
class MVXWindowActions;
struct MVXQueuePoll;
class QLabel;
class QListView;

// The print manager window: one tile per configured printer (its picture,
// name and state), the jobs on the selected printer's CUPS queue by priority,
// and the selected job's preview, title, status and media. From it the user
// pauses and resumes the printer, holds, releases and cancels jobs and drags
// job rows to change their order, which sets the jobs' priorities on the
// server. The commands are the window's actions (its MVXWindowActions),
// which the toolbar and the buttons show. It polls the server every 5 seconds and at once on
// "CUPS-Printer-Update" from the printer manager; a window opened by itself
// after a print run closes at the first poll after its first that finds no
// job on any queue while no sheet is open on it. It floats above other
// windows while MVXPreferencesPrintManagerAlwaysOnTop is on.
//
// A poll asks the server on a worker thread of the window's own, so that a
// server that does not answer leaves every window working; tiles, jobs and
// the selected job show the last answer. The commands (hold, release,
// cancel, pause, resume, priorities) are requests the user makes, sent at
// once. The application owns the window, calls cleanup() when it closes and
// lets it go; going, the window waits for a request under way.
class MVXPrintManagerWindowController final : public QMainWindow
{
    Q_OBJECT

public:
    // Builds the tiles and runs the first poll, which schedules the next.
    explicit MVXPrintManagerWindowController(MVXPrintManagerEnvironment environment, QWidget *parent = nullptr);
    ~MVXPrintManagerWindowController() override;

    // Whether the window was made by the opening after a print run; set by
    // whoever made it, after making it.
    bool openedAutomatically() const { return _openedAutomatically; }
    void setOpenedAutomatically(bool automatically) { _openedAutomatically = automatically; }

    // The printer of the selected tile; nullptr for none.
    std::shared_ptr<MVXPrinter> currentPrinter() const { return _currentPrinter; }
    // Selects the tile of `printer` (nullptr: none; the same printer again:
    // nothing) and, when no job is selected, the first job (once an answer
    // lists one, unless the user chose meanwhile). A printer without a tile
    // is kept and selects nothing.
    void setCurrentPrinter(std::shared_ptr<MVXPrinter> printer);

    // Cancels the pending poll, and the answer of one under way.
    void cleanup();
    // Starts a poll (one under way is followed by another once answered).
    // Its answer: every tile takes its printer's state and jobs, the job
    // table the selected tile's (the selected jobs stay selected while they
    // are listed), previews of jobs no longer listed go; then either the
    // window closes by itself (see above) or the next poll is scheduled.
    void refreshPrinterModels();
    // Blocks until the polls under way have been answered and shown: for
    // owners that must settle first, and for tests.
    void waitForPoll();
    // The key of the pending poll in the scheduler.
    QString pollKey() const;

    // Whether a sheet (the cancel question, the settings) is open on the window.
    bool hasAttachedSheet() const { return _openSheets > 0; }

    // The selected job (the last selected row) held when held or stopped,
    // else released; nothing without a selected job.
    void pauseJob();
    // Releases job `jobID` when `jobState` is MVXJobModel::Held, else holds it.
    void pauseResumeJob(int jobID, int jobState);
    // Asks on a sheet whether to cancel the selected job, and cancels it on "OK".
    void cancelJob();
    void cancelJob(const MVXJobModel &job);
    // Pauses the selected printer when ready, resumes it when paused; a
    // printer stopped for another reason is left as it is.
    void pauseResumePrinter();
    // Shows the settings sheet.
    void showSettings();
    // Moves the job rows `rows` to the gap above `dropRow`: the jobs whose
    // priority changes get their new one on the server, the table reads the
    // jobs again and selects the moved rows.
    void moveJobs(const QList<qsizetype> &rows, qsizetype dropRow);

    bool alwaysOnTop() const { return _alwaysOnTop; }

    // The window's parts, for the application's tests.
    QListView *printerCollectionView() const { return _printerCollectionView; }
    MVXPrinterTilesModel &printerCollection() const { return *_tiles; }
    MVXJobTableView *jobTableView() const { return _jobTableView; }
    MVXJobTableModel &jobTable() const { return *_jobs; }
    QLabel *imagePreview() const { return _imagePreview; }
    QLabel *titleText() const { return _titleText; }
    QLabel *statusText() const { return _statusText; }
    QLabel *mediaText() const { return _mediaText; }
    // The window's commands: PauseResumePrinter, HoldReleaseJob, CancelJob,
    // ShowPrintManagerSettings and CloseWindow.
    MVXWindowActions &actions() const { return *_actions; }
    // The open settings sheet; nullptr for none.
    MVXPrintManagerSettingsSheet *settingsSheet() const;

signals:
    // The window is closing (by the user, or by itself).
    void closing();
    // A sheet of the window has ended.
    void sheetFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cancelScheduledPoll();
    void pollAnswered(const MVXQueuePoll &poll);
    void addCommands();
    void buildWindow();
    QWidget *buildDetails();
    void setAlwaysOnTop(bool onTop);
    void tileSelectionChanged();
    void selectFirstJobIfWanted();
    void jobSelectionChanged();
    // Reads the selected tile's jobs; with `keepSelection` the selected jobs
    // stay selected while listed, else the row of the last selected one.
    void reloadJobs(bool keepSelection);
    void selectJobRows(qsizetype first, qsizetype count);
    void sheetEnded();
    MVXPrinterCollectionModel *selectedTile() const;
    const MVXJobModel *selectedJob() const;

    MVXPrintManagerEnvironment _environment;
    platform::OwnedWorker _server{QStringLiteral("Folvio print manager poll"), this};
    bool _pollUnderWay = false;
    bool _pollAgain = false;
    int _pollsAnswered = 0;
    // setCurrentPrinter() asked for the first job, not listed yet.
    bool _firstJobWanted = false;
    bool _openedAutomatically = false;
    bool _alwaysOnTop = false;
    int _openSheets = 0;
    std::shared_ptr<MVXPrinter> _currentPrinter;

    MVXPrinterTilesModel *_tiles = nullptr;
    MVXJobTableModel *_jobs = nullptr;
    QListView *_printerCollectionView = nullptr;
    MVXJobTableView *_jobTableView = nullptr;
    QLabel *_imagePreview = nullptr;
    QLabel *_titleText = nullptr;
    QLabel *_statusText = nullptr;
    QLabel *_mediaText = nullptr;
    MVXWindowActions *_actions = nullptr;
    QPointer<MVXPrintManagerSettingsSheet> _settingsSheet;
};
