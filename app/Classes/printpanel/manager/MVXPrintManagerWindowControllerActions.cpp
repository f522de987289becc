/*
 * Carries the user's commands from the window's selection to MVXCupsQueues. Holding, cancelling
 * and pausing start from the selected job or tile, whose state is that of the last poll's answer,
 * and nothing here edits the tiles or the job table's data: the effect shows when a later answer
 * arrives. Both kinds of sheet share the counter _openSheets, raised before the sheet opens and
 * lowered in sheetEnded(), so the two must stay paired for hasAttachedSheet() to be right.
 */
#include "printpanel/manager/MVXPrintManagerWindowController.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXJobReordering.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXJobTableView.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/manager/MVXPrinterCollectionModel.h"
#include "printpanel/settings/MVXPrintPanelLog.h"

#include "platform/AlertPresenter.h"

void MVXPrintManagerWindowController::pauseJob()
{
    if (const MVXJobModel *job = selectedJob())
        pauseResumeJob(job->jobID(), job->jobState());
}

void MVXPrintManagerWindowController::pauseResumeJob(int jobID, int jobState)
{
    // Either request posts "CUPS-Printer-Update", which polls at once.
    if (jobState == MVXJobModel::Held)
        MVXCupsQueues::resumeJob(jobID, &_environment.printManager);
    else
        MVXCupsQueues::pauseJob(jobID, &_environment.printManager);
}

void MVXPrintManagerWindowController::cancelJob()
{
    if (const MVXJobModel *job = selectedJob())
        cancelJob(*job);
}

void MVXPrintManagerWindowController::cancelJob(const MVXJobModel &job)
{
    // Copied because the sheet is answered after this call has returned, when a poll may already
    // have replaced the job that `job` refers to.
    const int jobID = job.jobID();
    platform::Alert question;
    question.messageText = tr("Are you sure you want to cancel the job %1?").arg(job.title());
    question.buttons = {tr("OK"), tr("Cancel")};
    question.cancelButton = 1;
    ++_openSheets;
    // The window can be destroyed while the question is open; the guarded pointer is then null and
    // the answer is dropped.
    QPointer<MVXPrintManagerWindowController> window(this);
    platform::AlertPresenter::beginSheetModal(question, this, [window, jobID](int answer) {
        if (!window)
            return;
        // Answers are positions in `buttons`: 0 is "OK", 1 is "Cancel", which sends no request.
        if (answer == 0)
            MVXCupsQueues::cancelJob(jobID, &window->_environment.printManager);
        // Runs for either answer, to balance the increment made before the sheet opened.
        window->sheetEnded();
    });
}

void MVXPrintManagerWindowController::pauseResumePrinter()
{
    const MVXPrinterCollectionModel *tile = selectedTile();
    if (!tile)
        return;
    const QString queue = tile->printer()->printingQueueName();
    // Stopped and NotRead match neither branch, so no request is sent for them.
    if (tile->printerState() == MVXPrinterCollectionModel::Ready)
        MVXCupsQueues::pausePrinter(queue, &_environment.printManager);
    else if (tile->printerState() == MVXPrinterCollectionModel::Paused)
        MVXCupsQueues::resumePrinter(queue, &_environment.printManager);
}

void MVXPrintManagerWindowController::showSettings()
{
    if (_settingsSheet)
        return;
    _settingsSheet = new MVXPrintManagerSettingsSheet(_environment.defaults, _environment.openPrinterPreferences, this);
    // Deleting the closed sheet clears the QPointer _settingsSheet, which lets the next
    // showSettings() build a new one.
    _settingsSheet->setAttribute(Qt::WA_DeleteOnClose);
    ++_openSheets;
    connect(_settingsSheet, &QDialog::finished, this, &MVXPrintManagerWindowController::sheetEnded);
    _settingsSheet->open();
}

MVXPrintManagerSettingsSheet *MVXPrintManagerWindowController::settingsSheet() const
{
    return _settingsSheet;
}

void MVXPrintManagerWindowController::sheetEnded()
{
    // Lowered before the signal, so that a receiver asking hasAttachedSheet() no longer counts
    // this sheet.
    --_openSheets;
    emit sheetFinished();
}

void MVXPrintManagerWindowController::moveJobs(const QList<qsizetype> &rows, qsizetype dropRow)
{
    QList<MVXJobReordering::Row> table;
    for (const MVXJobModel &job : _jobs->jobs())
        table.append({job.jobID(), job.priority(), job.queuePos()});
    const std::optional<MVXJobReordering> reordering = MVXJobReordering::moveRows(table, rows, dropRow);
    if (!reordering) {
        qCWarning(lcPrintPanel, "a drop of job rows that are not in the table was refused");
        return;
    }
    // A refused priority is logged; the next answer shows the server's order.
    for (const auto &[jobID, priority] : reordering->changes)
        MVXCupsQueues::setJobPriority(jobID, priority);
    // The moved jobs are selected, and stay selected where the answer puts them.
    QItemSelection moved;
    // The table still has its old order here, so `rows` are the dragged jobs' positions from
    // before the move.
    for (const qsizetype row : rows)
        moved.select(_jobs->index(int(row), 0), _jobs->index(int(row), MVXJobTableModel::ColumnCount - 1));
    _jobTableView->selectionModel()->select(moved, QItemSelectionModel::ClearAndSelect);
    // One poll after the last priority change fetches the new order; no row is moved locally.
    refreshPrinterModels();
}
