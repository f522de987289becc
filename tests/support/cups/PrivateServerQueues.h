#pragma once

#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXPrinterServices.h"

// Printer services that make and remove the printers' raw queues on the
// private cupsd and discover nothing.
class PrivateServerQueues final : public MVXPrinterServices
{
public:
    platform::Result<void> addPrintingQueue(const MVXPrinter &printer) override
    {
        return MVXCupsQueues::addPrintingQueue(printer);
    }
    bool removePrintingQueue(const MVXPrinter &printer) override { return MVXCupsQueues::removePrintingQueue(printer); }
    void startBonjourBrowsing() override {}
    void scanUSBPrinters() override {}
};
