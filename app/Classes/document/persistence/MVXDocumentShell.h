#pragma once

#include <memory>

class MVXMainWindow;
class MVXPersistentDocument;
class MVXStartWizard;
class MVXWindow;

// The application around a persistent document: whether printers are
// configured, and the three windows a document may show. The application
// installs its own (widgets over the printer manager); tests use a double.
// Made windows are not shown yet. GUI thread only.
class MVXDocumentShell
{
public:
    virtual ~MVXDocumentShell() = default;

    // Whether the printer manager has at least one configured printer.
    virtual bool hasConfiguredPrinters() const = 0;
    // The window that lets the user add a first printer.
    virtual std::unique_ptr<MVXWindow> makeFirstStartWindow() = 0;
    // The wizard that chooses the print settings of a new document.
    virtual std::unique_ptr<MVXStartWizard> makeStartWizard() = 0;
    // The document window of `document`, whose store holds its root entity.
    virtual std::unique_ptr<MVXMainWindow> makeMainWindow(MVXPersistentDocument &document) = 0;
};
