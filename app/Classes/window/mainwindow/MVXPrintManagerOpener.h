#pragma once

#include "printpanel/manager/MVXPrintManagerEnvironment.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class MVXPrinter;
class MVXPrintManagerWindowController;

// The application's print manager window: made by the first opening, shown on
// the front document's printer at every opening, and let go once it closes,
// so that the next opening makes a new one. A window made by the opening
// after a print run is marked as opened automatically (it closes itself when
// no job is left). While it is open, the end of each of its sheets posts
// "CUPS-Printer-Update" with the printer manager, on which it polls at once.
// GUI thread only.
class MVXPrintManagerOpener final : public QObject
{
    Q_OBJECT

public:
    enum class Opening {
        // The user asked for it (the Queue Manager command).
        Command,
        // A print run ended: only while MVXPreferencesPrintManagerAutomatic is on.
        AfterPrintRun,
    };

    // The printer chosen in the front document's print palette; nullptr for none.
    using FrontPrinter = std::function<std::shared_ptr<MVXPrinter>()>;

    // Registers the print manager's default settings in environment.defaults.
    MVXPrintManagerOpener(MVXPrintManagerEnvironment environment, FrontPrinter frontPrinter,
                          QObject *parent = nullptr);
    ~MVXPrintManagerOpener() override;

    void openPrintManager(Opening opening);
    // Closes the window when one is open (the application is quitting).
    void closePrintManager();
    // The open window's controller; nullptr while none is open.
    MVXPrintManagerWindowController *windowController() const;

private:
    void letClosingWindowGo();

    MVXPrintManagerEnvironment _environment;
    FrontPrinter _frontPrinter;
    QPointer<MVXPrintManagerWindowController> _controller;
};
