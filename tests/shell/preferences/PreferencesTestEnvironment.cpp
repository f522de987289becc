/*
 * Builds the surroundings the preferences tests run in: printer definitions on disk, registered
 * settings, answered sheets and a printer manager. The constructor writes the definitions first;
 * manager() is lazy and is called for controllers and panels, so that is where the definitions are
 * read and the installer is made. The sheet presenter is process-wide, set by the constructor and
 * cleared by the destructor, so a second environment alive at the same time would take over the
 * sheets of the first. Controllers call back into the environment for their panels and must not
 * outlive it.
 */
#include "PreferencesTestEnvironment.h"

#include "PrinterDefinitionFixtures.h"

#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "printers/manager/MVXManagePrinting.h"
#include "window/lightroom/MVXLightroomExportSettings.h"

#include <QCborArray>
#include <QCborValue>
#include <QTest>

#include <gtest/gtest.h>

// Without real queues both queue calls report success and touch nothing. The browsing methods do
// nothing either way, so no printer turns up by discovery.
class PreferencesTestEnvironment::QueueServices final : public MVXPrinterServices
{
public:
    explicit QueueServices(bool realQueues) : _realQueues(realQueues) {}
    platform::Result<void> addPrintingQueue(const MVXPrinter &printer) override
    {
        return _realQueues ? MVXCupsQueues::addPrintingQueue(printer) : platform::ResultOk();
    }
    bool removePrintingQueue(const MVXPrinter &printer) override
    {
        return !_realQueues || MVXCupsQueues::removePrintingQueue(printer);
    }
    void startBonjourBrowsing() override {}
    void scanUSBPrinters() override {}

private:
    bool _realQueues;
};

PreferencesTestEnvironment::PreferencesTestEnvironment(bool realQueues)
    : _services(std::make_unique<QueueServices>(realQueues))
{
    const QString definitions = _folders.userFolder() + QStringLiteral("/PrinterDefinitions");
    SupportFolderFixture::write(definitions, QStringLiteral("printer-Epson_SC-P800.xml"),
                                PrinterDefinitionFixtures::epsonDefinition());
    SupportFolderFixture::write(definitions, QStringLiteral("printer-Epson_SC-P5000_Vio.xml"),
                                PrinterDefinitionFixtures::epsonVioletDefinition());
    defaults().registerDefaults(MVXLightroomExportSettings::registeredDefaults());
    platform::AlertPresenter::setSheetPresenter(
        [this](const platform::Alert &alert, QObject *, std::function<void(int)> answered) {
            // Answered at once, before the presenter returns, so a test finds the alert in the
            // list and its answer already given.
            alerts << alert;
            answered(0);
        });
}

PreferencesTestEnvironment::~PreferencesTestEnvironment()
{
    platform::AlertPresenter::setSheetPresenter({});
    if (_manager) {
        for (const std::shared_ptr<MVXPrinter> &printer : _manager->configuredPrinters())
            _services->removePrintingQueue(*printer);
    }
}

MVXManagePrinting &PreferencesTestEnvironment::manager(const QList<MVXPrinter> &saved)
{
    // The saved printers count on the first call only; a later call returns the existing manager
    // and ignores them. The records must be stored before the manager is constructed over these
    // settings.
    if (!_manager) {
        QCborArray records;
        for (const MVXPrinter &printer : saved)
            records.append(printer.encode());
        _printerDefaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, QCborValue(records).toCbor());
        _manager = std::make_unique<MVXManagePrinting>(*_services, _printerDefaults);
        // Waits up to a minute; a timeout is recorded as a failure but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !_manager->isLoadingPrinterDefinitions(); }, 60000));
        _installer = std::make_unique<MVXPrinterInstaller>(*_manager, _folders.userFolder(), QString());
    }
    return *_manager;
}

std::unique_ptr<MVXAddPrinterViewController> PreferencesTestEnvironment::makeAddPrinterPanel()
{
    // Called before the installer is used, since the installer is made in there.
    MVXManagePrinting &printers = manager();
    return std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
        printers, *_installer, [] { return QList<QVariantMap>(); }, QHostAddress::LocalHost, 9});
}

std::unique_ptr<MVXPreferencesWindowController> PreferencesTestEnvironment::makeController()
{
    return std::make_unique<MVXPreferencesWindowController>(MVXPreferencesWindowController::Environment{
        manager(), defaults(), [this] { return makeAddPrinterPanel(); }, &folderPanel});
}

std::unique_ptr<MVXPreferencesWindowController> PreferencesTestEnvironment::showPreferences()
{
    auto controller = makeController();
    controller->showWindow();
    // Waits until the window is on screen, so that a test does not act on it earlier.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    return controller;
}
