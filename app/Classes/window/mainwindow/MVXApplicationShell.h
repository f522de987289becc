#pragma once

#include "shell/MVXDocumentShell.h"

#include <QString>

class MVXDocumentController;
class MVXManagePrinting;
class QWidget;

// The application around its documents while the printer manager, the
// first-start window and the start wizard are not there yet: printers count
// as configured, new documents are A4 sheets (MVXStandInStartWizard), and
// document windows are MVXMainWindowController with New and Open commands
// that go to the document controller. GUI thread only.
class MVXApplicationShell final : public MVXDocumentShell
{
public:
    // The controller whose documents this shell makes windows for; set once
    // it exists (it is made with the shell). Not owned.
    void setDocumentController(MVXDocumentController *controller) { _documentController = controller; }
    // The printer manager whose printers document windows offer in their
    // print palette; none (no palette) until set. Not owned.
    void setPrintManager(MVXManagePrinting *manager) { _printManager = manager; }

    // Opens the document file at `path`; tells the user when it cannot be opened.
    void openDocumentAtPath(const QString &path, QWidget *parent = nullptr);

    bool hasConfiguredPrinters() const override { return true; }
    std::unique_ptr<MVXWindow> makeFirstStartWindow() override;
    std::unique_ptr<MVXStartWizard> makeStartWizard() override;
    std::unique_ptr<MVXMainWindow> makeMainWindow(MVXPersistentDocument &document) override;

private:
    MVXDocumentController *_documentController = nullptr;
    MVXManagePrinting *_printManager = nullptr;
};
