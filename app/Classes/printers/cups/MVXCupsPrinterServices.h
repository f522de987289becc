#pragma once

#include "printers/manager/MVXPrinterServices.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class MVXBonjour;
class MVXServiceBrowser;

// What the printer manager asks of the world in the product: raw queues on
// the local CUPS server, Bonjour browsing for network printers and the USB
// scan through the CUPS device listing. GUI thread.
class MVXCupsPrinterServices : public QObject, public MVXPrinterServices
{
    Q_OBJECT

public:
    using BrowserFactory = std::function<std::unique_ptr<MVXServiceBrowser>()>;

    // `browserFactory` makes the service browser when browsing starts; by
    // default the Avahi one.
    explicit MVXCupsPrinterServices(BrowserFactory browserFactory = {}, QObject *parent = nullptr);
    ~MVXCupsPrinterServices() override;

    platform::Result<void> addPrintingQueue(const MVXPrinter &printer) override;
    bool removePrintingQueue(const MVXPrinter &printer) override;
    // Starts the one browser (again: nothing).
    void startBonjourBrowsing() override;
    void scanUSBPrinters() override;

    // The printer dictionaries of the resolved network printers, in the order resolved.
    QList<QVariantMap> discoveredPrinters() const override;
    // The USB printers of the last scan.
    QList<QVariantMap> usbPrinters() const override { return _usbPrinters; }

signals:
    void discoveredPrintersChanged();
    void usbPrintersChanged();

private:
    void bonjourChanged();

    BrowserFactory _browserFactory;
    std::unique_ptr<MVXBonjour> _bonjour;
    QList<QVariantMap> _usbPrinters;
};
