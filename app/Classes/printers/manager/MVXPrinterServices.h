#pragma once

#include "platform/Error.h"

#include <QList>
#include <QVariantMap>

#include <functional>

class MVXPrinter;

// What the printer manager asks of the CUPS server and of printer discovery:
// the raw queue of a printer, Bonjour browsing and the USB scan. The product
// talks to CUPS over IPP; tests give a recording stand-in.
class MVXPrinterServices
{
public:
    virtual ~MVXPrinterServices() = default;

    // Creates the printer's raw queue, or updates it when it exists. An error
    // saying why (and a log line) when it cannot be made.
    virtual platform::Result<void> addPrintingQueue(const MVXPrinter &printer) = 0;
    virtual bool removePrintingQueue(const MVXPrinter &printer) = 0;
    virtual void startBonjourBrowsing() = 0;
    virtual void scanUSBPrinters() = 0;
    // The printer dictionaries of the network printers browsing has resolved,
    // and of the USB printers of the last scan.
    virtual QList<QVariantMap> discoveredPrinters() const { return {}; }
    virtual QList<QVariantMap> usbPrinters() const { return {}; }
    // Called on the GUI thread whenever discoveredPrinters() has changed.
    void setDiscoveredPrintersHandler(std::function<void()> handler) { _discoveredPrintersHandler = std::move(handler); }

    // The services the shared printer manager is made with: the installed
    // ones, else the product's (the local CUPS server and discovery).
    static MVXPrinterServices &shared();
    // Installs `services` (not owned; it must outlive the process's printer
    // manager); it counts only when made before the shared manager.
    static void setShared(MVXPrinterServices *services);

protected:
    void discoveredPrintersDidChange()
    {
        if (_discoveredPrintersHandler)
            _discoveredPrintersHandler();
    }

private:
    std::function<void()> _discoveredPrintersHandler;
};
