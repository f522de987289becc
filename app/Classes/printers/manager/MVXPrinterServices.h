#pragma once

class MVXPrinter;

// What the printer manager asks of the CUPS server and of printer discovery:
// the raw queue of a printer, Bonjour browsing and the USB scan. The product
// talks to CUPS over IPP; tests give a recording stand-in.
class MVXPrinterServices
{
public:
    virtual ~MVXPrinterServices() = default;

    // Creates the printer's raw queue, or updates it when it exists. False
    // (and a log line) when the server refuses.
    virtual bool addPrintingQueue(const MVXPrinter &printer) = 0;
    virtual bool removePrintingQueue(const MVXPrinter &printer) = 0;
    virtual void startBonjourBrowsing() = 0;
    virtual void scanUSBPrinters() = 0;

    // The services the shared printer manager is made with: the installed
    // ones, or, until the application installs its CUPS services, ones that
    // make no queue and find no printer (each call logged).
    static MVXPrinterServices &shared();
    // Installs `services` (not owned; it must outlive the process's printer
    // manager). Only the first installation before the manager's creation counts.
    static void setShared(MVXPrinterServices *services);
};
