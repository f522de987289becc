#include "MVXPrinterServices.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/support/MVXPrintersLog.h"

namespace {

// Stands in while no CUPS connection is installed: printers stay configured,
// nothing reaches a server.
class WithoutCups final : public MVXPrinterServices
{
public:
    bool addPrintingQueue(const MVXPrinter &printer) override
    {
        qCWarning(lcPrinters, "No CUPS connection: queue %s not created", qPrintable(printer.printingQueueName()));
        return false;
    }
    bool removePrintingQueue(const MVXPrinter &printer) override
    {
        qCWarning(lcPrinters, "No CUPS connection: queue %s not removed", qPrintable(printer.printingQueueName()));
        return false;
    }
    void startBonjourBrowsing() override { qCWarning(lcPrinters, "No printer discovery: Bonjour browsing not started"); }
    void scanUSBPrinters() override { qCWarning(lcPrinters, "No printer discovery: USB printers not scanned"); }
};

MVXPrinterServices *&installed()
{
    static MVXPrinterServices *services = nullptr;
    return services;
}

} // namespace

MVXPrinterServices &MVXPrinterServices::shared()
{
    static WithoutCups none;
    MVXPrinterServices *services = installed();
    return services ? *services : none;
}

void MVXPrinterServices::setShared(MVXPrinterServices *services)
{
    installed() = services;
}
