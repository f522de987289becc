#pragma once

#include "document/persistence/MVXDocumentShell.h"

#include <functional>

// The application around persistent documents as a test sets it up: whether
// printers are configured, and fake windows (FakeFirstStartWindow,
// FakeStartWizard, FakeMainWindow) that the test finds among a document's
// windows and drives.
//
// Documents destroy dropped windows once control is back in the event loop:
// tests let it run (QCoreApplication::sendPostedEvents) before they end.
class FakeDocumentShell final : public MVXDocumentShell
{
public:
    void setHasConfiguredPrinters(bool configured) { _hasPrinters = configured; }
    // Makes the wizards from now on instead of FakeStartWizard (empty: FakeStartWizard again).
    void setStartWizardFactory(std::function<std::unique_ptr<MVXStartWizard>()> factory)
    {
        _wizardFactory = std::move(factory);
    }

    bool hasConfiguredPrinters() const override { return _hasPrinters; }
    std::unique_ptr<MVXWindow> makeFirstStartWindow() override;
    std::unique_ptr<MVXStartWizard> makeStartWizard() override;
    std::unique_ptr<MVXMainWindow> makeMainWindow(MVXPersistentDocument &document) override;

    int firstStartWindowsMade() const { return _firstStartWindows; }
    int wizardsMade() const { return _wizards; }
    int mainWindowsMade() const { return _mainWindows; }

private:
    bool _hasPrinters = true;
    std::function<std::unique_ptr<MVXStartWizard>()> _wizardFactory;
    int _firstStartWindows = 0;
    int _wizards = 0;
    int _mainWindows = 0;
};
