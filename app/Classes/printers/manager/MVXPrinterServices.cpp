#include "MVXPrinterServices.h"

#include "printers/cups/MVXCupsPrinterServices.h"

namespace {

MVXPrinterServices *&installed()
{
    static MVXPrinterServices *services = nullptr;
    return services;
}

} // namespace

MVXPrinterServices &MVXPrinterServices::shared()
{
    MVXPrinterServices *services = installed();
    if (services)
        return *services;
    // The product's services: the local CUPS server and printer discovery.
    // Made on first use, on the GUI thread, and kept for the process's life
    // like the printer manager that uses them.
    static MVXCupsPrinterServices *cups = new MVXCupsPrinterServices;
    return *cups;
}

void MVXPrinterServices::setShared(MVXPrinterServices *services)
{
    installed() = services;
}
