/*
 * Carries the window's print and proof runs from the request to the closing of their sheets.
 * print() works out the roll cutting, gets a configuration, opens a progress sheet and starts the
 * run; the run's callbacks share one PrintRun and finish in printRunEnded(). proof() first has a
 * worker find out whether the printer has a proofer, then startProof() opens the proof sheet, and
 * proofProgressSheetDidEnd() clears up. The two kinds keep separate state. Listeners follow
 * through runsChanged(), while problem() carries the failures to be shown.
 */
#include "window/output/MVXOutputRuns.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXProofConfiguration.h"
#include "epson/measurement/MVXSpectroProofer.h"
#include "epson/measurement/window/MVXProoferWindowController.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "window/output/MVXPrintProgress.h"
#include "window/printing/MVXDocumentPrintRun.h"

#include "platform/Dispatch.h"

#include <QThreadPool>

// One print run: what its sheet shows, and the operation while it runs.
struct MVXOutputRuns::PrintRun
{
    // The run is held through shared pointers by _printRun and by the callbacks, so it lasts until
    // the last of them is gone. Its own pointers to the sheet and the operation do not own, which
    // avoids a cycle.
    explicit PrintRun(MVXPrintProgress pages) : progress(std::move(pages)) {}

    void showProgress(quint64 finished, quint64 pageCount, double pageFraction)
    {
        // After a cancel, late progress must not overwrite the "Cancelled printing" message.
        if (cancelRequested || !sheet)
            return;
        const MVXPrintProgress::Report report = progress.report(finished, pageCount, pageFraction);
        sheet->setPercentage(report.fraction);
        // At the full fraction the last page's message stays until printRunEnded() sets the final
        // one.
        if (report.fraction < 1)
            sheet->setStatusMessage(tr("Printing page %1 of %2").arg(report.page).arg(report.lastPage));
    }

    MVXPrintProgress progress;
    // Turns null if the sheet is destroyed while the run goes on, so the callbacks test it before
    // use.
    QPointer<MVXProgressWindowController> sheet;
    // Set up before the run starts and cleared when it has ended.
    MVXPrintOperation *operation = nullptr;
    // Remembered apart from the outcome, since a run may still complete or fail after the user has
    // cancelled; it then ends without a report.
    bool cancelRequested = false;
};

MVXOutputRuns::MVXOutputRuns(QWidget &window, MVXMainDocumentViewController &canvas, MVXPrintSettings &settings,
                             MVXManagePrinting &printManager, std::function<QString()> displayName, QObject *parent)
    : QObject(parent), _window(window), _canvas(canvas), _settings(settings), _printManager(printManager),
      _displayName(std::move(displayName))
{
}

MVXOutputRuns::~MVXOutputRuns()
{
    // The window closes: a proof run has nothing left to report to.
    if (_proofOperation)
        _proofOperation->cancel();
}

std::optional<QString> MVXOutputRuns::printProblem() const
{
    if (isPrinting())
        return tr("The document is being printed.");
    return _settings.configurationProblem();
}

std::optional<QString> MVXOutputRuns::proofProblem() const
{
    if (isProofing())
        return tr("The document is being proofed.");
    return _settings.configurationProblem();
}

MVXProgressWindowController *MVXOutputRuns::progressSheet() const
{
    return _printRun ? _printRun->sheet.data() : nullptr;
}

MVXProoferWindowController *MVXOutputRuns::proofSheet() const
{
    return _proofSheet;
}

// --- Print

MVXRollCutting MVXOutputRuns::rollCutting(MVXPageRange range) const
{
    QList<MVXRollCutting::Page> pages;
    // A range at location 2 with length 3 covers indexes 2, 3 and 4. A page without a controller
    // or cut marks still adds a default entry, so the list keeps one entry for each page of the
    // range.
    for (qsizetype index = range.location; index < range.location + range.length; ++index) {
        const MVXPageViewController *page = _canvas.controllerForPageAtIndex(index);
        MVXRollCutting::Page cuts;
        if (page && page->cuts().hasCutmarks())
            cuts = {true, page->cuts().autocutMode(), page->cuts().numberOfCutSections()};
        pages.append(cuts);
    }
    return MVXRollCutting::forPages(_settings.isRollPaper(), pages);
}

void MVXOutputRuns::print()
{
    if (_printRun)
        return;
    // The pages first (a last page below the first is raised): the roll is cut as they say.
    const MVXPageRange range = _settings.outputOptions().printedPageRange();
    const MVXRollCutting cutting = rollCutting(range);
    const platform::Result<MVXPrintConfiguration> configuration = _settings.configurationWithAutoCutMode(cutting.mode);
    if (!configuration.ok()) {
        emit problem(tr("The document cannot be printed."), configuration.error().description);
        return;
    }

    auto run = std::make_shared<PrintRun>(MVXPrintProgress(range, cutting.piecesPerPage));
    auto *sheet = new MVXProgressWindowController(&_window, _environment.clock);
    run->sheet = sheet;
    sheet->setPrinter(*configuration->printer);
    sheet->setTitle(_displayName ? _displayName() : QString());
    connect(sheet, &MVXProgressWindowController::cancelRequested, this, [this, run] { cancelPrinting(*run); });
    sheet->open();

    const QImage preview = _canvas.thumbnailImageForPageAtIndex(range.location);
    // The handlers may be called after this object is gone, so they reach it through a guarded
    // pointer.
    const QPointer<MVXOutputRuns> self(this);
    // Set before the start, so that printRunEnded() can find and clear it even if the run should
    // end before start() returns.
    _printRun = run;
    const bool started = MVXDocumentPrintRun::start(
        _canvas, configuration->dictionary(),
        [run, preview](MVXPrintOperation &operation) {
            run->operation = &operation;
            operation.setPreview(preview);
            operation.setProgressBlock([run](quint64 finished, quint64 pageCount, double pageFraction) {
                run->showProgress(finished, pageCount, pageFraction);
            });
        },
        [self, run](MVXPrintOperation::Outcome outcome, const std::optional<platform::Error> &failure) {
            if (self)
                self->printRunEnded(*run, outcome, failure);
        });
    // No runsChanged() here, since the run was not announced yet; only the sheet has to be taken
    // down.
    if (!started) {
        // The canvas prints already, for a run this window did not start.
        _printRun.reset();
        sheet->done(MVXProgressWindowController::finishedCode);
        sheet->deleteLater();
        return;
    }
    emit runsChanged();
}

void MVXOutputRuns::cancelPrinting(PrintRun &run)
{
    // This only asks for the stop. The run stays the current one, and its sheet stays open, until
    // printRunEnded() is called.
    run.cancelRequested = true;
    if (run.sheet)
        run.sheet->setStatusMessage(tr("Cancelled printing"));
    if (run.operation)
        run.operation->cancel();
}

void MVXOutputRuns::printRunEnded(PrintRun &run, MVXPrintOperation::Outcome outcome,
                                  const std::optional<platform::Error> &failure)
{
    // Cleared first, so that a late cancel from the sheet does not reach an operation that has
    // ended.
    run.operation = nullptr;
    // Cancelled by the user, or by closing the window.
    const bool cancelled = run.cancelRequested || outcome == MVXPrintOperation::Outcome::Cancelled;
    if (!cancelled && outcome == MVXPrintOperation::Outcome::Completed && run.sheet)
        run.sheet->setStatusMessage(tr("Finished printing"));
    // Cleared before runsChanged(), so that listeners asking for the progress sheet get none. The
    // calling handler still holds the run, which keeps the reference usable below.
    if (_printRun.get() == &run)
        _printRun.reset();
    emit runsChanged();
    if (run.sheet) {
        run.sheet->done(MVXProgressWindowController::finishedCode);
        run.sheet->deleteLater();
    }
    // A cancelled run emits neither problem() nor printRunFinished(), even if it failed on the
    // way.
    if (cancelled)
        return;
    if (outcome == MVXPrintOperation::Outcome::Failed)
        emit problem(tr("The document could not be printed."), failure ? failure->description : QString());
    else
        emit printRunFinished();
}

// --- Proof

void MVXOutputRuns::proof()
{
    if (isProofing())
        return;
    const platform::Result<MVXPrintConfiguration> configuration = _settings.configurationWithAutoCutMode(1);
    if (!configuration.ok()) {
        emit problem(tr("The document cannot be proofed."), configuration.error().description);
        return;
    }
    const MVXPrinter printer = *configuration->printer;
    const std::shared_ptr<MVXPrinterModel> model = _printManager.printerModelWithName(printer);
    // The environment may supply its own query; MVXAccel's is used when it does not.
    MVXPrinter::ProoferInformation information = _environment.prooferInformation;
    if (!information)
        information = &MVXAccel::prooferInformation;
    // Marks the proof as under way while there is no operation yet; startProof() takes the mark
    // back.
    _proofCheckPending = true;
    emit runsChanged();
    // The SDK talks to the printer and blocks meanwhile: the question goes to
    // a worker, and the answer counts only if this window is still there.
    const QPointer<MVXOutputRuns> self(this);
    // The worker gets copies and a share in the model, so it depends on no member of this object
    // while the query blocks.
    QThreadPool::globalInstance()->start([self, printer, model, information, configuration = *configuration] {
        const bool attached = printer.hasProofer(model.get(), information);
        // startProof() creates windows, which a worker must not do, so the answer is handed on
        // instead of used here. The guarded pointer is tested only when the handed-on call runs.
        platform::performAfterDelay(
            [self, model, configuration, attached] {
                if (self)
                    self->startProof(configuration, model, attached);
            },
            0);
    });
}

void MVXOutputRuns::startProof(const MVXPrintConfiguration &configuration, const std::shared_ptr<MVXPrinterModel> &model,
                               bool hasProofer)
{
    // From here each way out emits runsChanged(), since the pending check has been announced.
    _proofCheckPending = false;
    // A printer without a proofer makes no proof, and needs no word.
    if (!hasProofer) {
        emit runsChanged();
        return;
    }
    // The cast gives null for another make of printer and for a missing model; both end in the
    // error below.
    const auto *epson = dynamic_cast<const MVXPrinterModelEpson *>(model.get());
    const platform::Result<MVXProofConfiguration> read =
        epson ? MVXProofConfiguration::fromPrintConfiguration(configuration.dictionary(), *epson)
              : platform::Result<MVXProofConfiguration>(
                    platform::Error{MVXProofErrorDomain, 1, tr("Only Epson printers make proofs.")});
    if (!read.ok()) {
        emit runsChanged();
        emit problem(tr("The document cannot be proofed."), read.error().description);
        return;
    }
    _proofOperation = MVXSpectroProofer::initWithDictionary(*read);
    // The hook gets the operation before the sheet starts it, while it can still be set up.
    if (_environment.prepareProofer)
        _environment.prepareProofer(*_proofOperation);
    _proofSheet = new MVXProoferWindowController(&_window);
    // Connected before the sheet opens, so that its end is not missed however early it comes.
    connect(_proofSheet, &QDialog::finished, this, &MVXOutputRuns::proofProgressSheetDidEnd);
    _proofSheet->setPrinter(*configuration.printer);
    _proofSheet->open();
    _proofSheet->startProofOperation(_proofOperation);
    emit runsChanged();
}

void MVXOutputRuns::proofProgressSheetDidEnd(int code)
{
    // Only the cancelled code stops the operation; with any other code it is just released.
    if (code == MVXProoferWindowController::cancelledCode && _proofOperation)
        _proofOperation->cancel();
    _proofOperation.reset();
    if (_proofSheet)
        _proofSheet->deleteLater();
    _proofSheet = nullptr;
    emit runsChanged();
}
