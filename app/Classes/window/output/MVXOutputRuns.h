#pragma once

#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintOperation.h"
#include "window/output/MVXProgressWindowController.h"
#include "window/output/MVXRollCutting.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class MVXMainDocumentViewController;
class MVXManagePrinting;
class MVXPrintSettings;
class MVXPrinterModel;
class MVXProoferWindowController;
class MVXSpectroProofer;
class QWidget;

// The print and proof runs of one document window, at most one of each at
// a time (they may run together).
//
// Print: the print settings' configuration of the pages chosen (on a roll,
// cut as the pages' cut guides say), printed by MVXDocumentPrintRun into the
// printer's profile on a thread of its own, with the first page's preview,
// under a progress sheet (MVXProgressWindowController) that names the page
// printing and the time left. Cancel stops the run; the sheet says so until
// the run has stopped. A run that finishes asks for the print manager
// (printRunFinished()); one that fails names the failed step (problem()).
//
// Proof: the configuration with cutting mode 1, when the printer answers
// (asked off the GUI thread, through the measurement SDK) that a proofer is
// mounted: a SpectroProofer run under its own sheet, which ends when the
// run finishes or the user cancels it.
//
// The window, canvas, print settings and printer manager outlive the object (a
// print run keeps the window open, MVXPrintRunGuard); a proof run still
// going when it goes is cancelled. GUI thread only.
class MVXOutputRuns final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        // The information record of a printer's measurement connection,
        // asked off the GUI thread; MVXAccel::prooferInformation when empty.
        MVXPrinter::ProoferInformation prooferInformation;
        // Readies a proof run before it starts (its SDK, its measurement
        // folder); the shared SDK and the default folder when empty.
        std::function<void(MVXSpectroProofer &)> prepareProofer;
        // The progress sheets' clock; the steady clock when empty.
        MVXProgressWindowController::Clock clock;
    };

    // `displayName`: the document's name as its window shows it, for the sheets.
    MVXOutputRuns(QWidget &window, MVXMainDocumentViewController &canvas, MVXPrintSettings &settings,
                  MVXManagePrinting &printManager, std::function<QString()> displayName, QObject *parent = nullptr);
    ~MVXOutputRuns() override;

    void setEnvironment(Environment environment) { _environment = std::move(environment); }

    // Each does nothing while a run of its kind goes on.
    void print();
    void proof();
    bool isPrinting() const { return bool(_printRun); }
    // From the question to the printer until the proof sheet has ended.
    bool isProofing() const { return _proofCheckPending || _proofOperation; }
    // Why Print or Proof cannot start now, as the user reads it; nullopt when it can.
    std::optional<QString> printProblem() const;
    std::optional<QString> proofProblem() const;

    // The sheets of the runs going on; nullptr without.
    MVXProgressWindowController *progressSheet() const;
    MVXProoferWindowController *proofSheet() const;

signals:
    // A run started or ended: commands that depend on it are validated again.
    void runsChanged();
    // A print run ended without being cancelled and without failing.
    void printRunFinished();
    // Something the user should read: what could not be done and why.
    void problem(const QString &message, const QString &details);

private:
    struct PrintRun;
    // How a run of `range` is cut on a roll.
    MVXRollCutting rollCutting(MVXPageRange range) const;
    void cancelPrinting(PrintRun &run);
    void printRunEnded(PrintRun &run, MVXPrintOperation::Outcome outcome, const std::optional<platform::Error> &failure);
    void startProof(const MVXPrintConfiguration &configuration, const std::shared_ptr<MVXPrinterModel> &model, bool hasProofer);
    void proofProgressSheetDidEnd(int code);

    QWidget &_window;
    MVXMainDocumentViewController &_canvas;
    MVXPrintSettings &_settings;
    MVXManagePrinting &_printManager;
    std::function<QString()> _displayName;
    Environment _environment;

    std::shared_ptr<PrintRun> _printRun;
    bool _proofCheckPending = false;
    std::shared_ptr<MVXSpectroProofer> _proofOperation;
    QPointer<MVXProoferWindowController> _proofSheet;
};
