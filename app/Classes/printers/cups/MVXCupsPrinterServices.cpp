/*
 * Joins queue handling, network discovery and the USB scan behind one object. Queue calls pass
 * straight to MVXCupsQueues. Network printers are read afresh from the browser's services at each
 * request, while USB printers are kept from the last scan; both kinds of change are logged before
 * they are signalled.
 */
#include "printers/cups/MVXCupsPrinterServices.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/discovery/MVXAvahiServiceBrowser.h"
#include "printers/discovery/MVXBonjour.h"
#include "printers/discovery/MVXUsbPrinters.h"
#include "printers/support/MVXPrintersLog.h"

MVXCupsPrinterServices::MVXCupsPrinterServices(BrowserFactory browserFactory, QObject *parent)
    : QObject(parent), _browserFactory(std::move(browserFactory))
{
    // Replaces an empty factory here, so startBonjourBrowsing can call it without a check.
    if (!_browserFactory)
        _browserFactory = [] { return std::make_unique<MVXAvahiServiceBrowser>(); };
}

// Defined here because the header only forward-declares MVXBonjour, and deleting it through
// unique_ptr needs the full type.
MVXCupsPrinterServices::~MVXCupsPrinterServices() = default;

platform::Result<void> MVXCupsPrinterServices::addPrintingQueue(const MVXPrinter &printer)
{
    return MVXCupsQueues::addPrintingQueue(printer);
}

bool MVXCupsPrinterServices::removePrintingQueue(const MVXPrinter &printer)
{
    return MVXCupsQueues::removePrintingQueue(printer);
}

void MVXCupsPrinterServices::startBonjourBrowsing()
{
    if (_bonjour)
        return;
    _bonjour = std::make_unique<MVXBonjour>(_browserFactory());
    connect(_bonjour.get(), &MVXBonjour::servicesChanged, this, &MVXCupsPrinterServices::bonjourChanged);
}

QList<QVariantMap> MVXCupsPrinterServices::discoveredPrinters() const
{
    QList<QVariantMap> printers;
    if (_bonjour) {
        for (const MVXResolvedService &service : _bonjour->services())
            printers.append(MVXBonjour::dictionaryForResolvedService(service));
    }
    return printers;
}

void MVXCupsPrinterServices::bonjourChanged()
{
    const QList<QVariantMap> printers = discoveredPrinters();
    qCInfo(lcPrinters, "Bonjour found %lld printers:", qint64(printers.size()));
    for (const QVariantMap &printer : printers)
        MVXUsbPrinters::logPrinterDict(printer);
    // The hook runs before the signal, so its work is done when the slots connected directly to
    // the signal run.
    discoveredPrintersDidChange();
    emit discoveredPrintersChanged();
}

void MVXCupsPrinterServices::scanUSBPrinters()
{
    // Replaces the former list before signalling, so a slot that calls usbPrinters() sees the new
    // scan.
    _usbPrinters = MVXUsbPrinters::findUSBPrinters();
    qCInfo(lcPrinters, "Found %lld USB printers:", qint64(_usbPrinters.size()));
    for (const QVariantMap &printer : _usbPrinters)
        MVXUsbPrinters::logPrinterDict(printer);
    emit usbPrintersChanged();
}
