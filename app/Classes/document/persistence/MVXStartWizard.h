#pragma once

#include "document/persistence/MVXWindow.h"

#include <QSizeF>
#include <QString>

// The start wizard as a new document sees it: the user picks printer, media,
// paper source, quality and page size for a new document. The wizard closes
// its own window when the user finishes or cancels it; the document reads the
// answers below when it hears the window close.
class MVXStartWizard : public MVXWindow
{
public:
    // How the user left the wizard.
    enum DialogResult {
        // Cancelled, or opened an existing document from the wizard instead.
        DialogCancelled = 0,
        // Finished with the create button; the wizard has then also kept its
        // choices as the next defaults.
        DialogCreated = 1,
    };

    virtual int dialogResult() const = 0;
    // The CUPS queue name of the chosen printer.
    virtual QString chosenPrinterName() const = 0;
    virtual QString chosenMediaName() const = 0;
    virtual QString chosenSourceName() const = 0;
    virtual QString chosenQualityName() const = 0;
    virtual QString chosenSizeName() const = 0;
    // Width and height of the chosen page size, points; an infinite height is roll paper.
    virtual QSizeF chosenPaperSize() const = 0;
    // Whether the finest-details box was on when the user finished.
    virtual bool finestDetails() const = 0;
};
