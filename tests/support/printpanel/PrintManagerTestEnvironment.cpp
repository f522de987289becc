/*
 * Sets up and takes down the services a print manager test works with. The constructors install
 * the alert handler, the temporary cache folder and the scheduler's clock, and the destructors
 * undo the process-wide part of this. Alerts are queued with their callbacks until a test answers
 * them, and time stands still until passPollInterval moves it.
 */
#include "PrintManagerTestEnvironment.h"

#include "TestCupsServer.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"

#include "platform/NotificationCenter.h"

KeptSheetAlerts::KeptSheetAlerts()
{
    platform::AlertPresenter::setSheetPresenter(
        [this](const platform::Alert &alert, QObject *, std::function<void(int)> answered) {
            _pending.append({alert, std::move(answered)});
        });
}

KeptSheetAlerts::~KeptSheetAlerts()
{
    platform::AlertPresenter::setSheetPresenter({});
}

void KeptSheetAlerts::answer(int index)
{
    // Taken off the list before the callback runs, so a question raised by the callback joins a
    // list that no longer holds this one. At least one question must be pending.
    const Pending pending = _pending.takeFirst();
    pending.answered(index);
}

PrintManagerTestEnvironment::PrintManagerTestEnvironment()
    : scheduler(platform::NotificationCenter::defaultCenter()), _savedCache(qgetenv("XDG_CACHE_HOME"))
{
    qputenv("XDG_CACHE_HOME", _cache.path().toUtf8());
    printers.defaults().registerDefaults(printManagerDefaultSettings());
    scheduler.setClock([this] { return _now; });
}

PrintManagerTestEnvironment::~PrintManagerTestEnvironment()
{
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_queues))
        MVXCupsQueues::removePrintingQueue(*printer);
    qputenv("XDG_CACHE_HOME", _savedCache);
}

MVXPrintManagerEnvironment PrintManagerTestEnvironment::environment()
{
    return {printers.manager(), printers.defaults(), scheduler, platform::NotificationCenter::defaultCenter(), {}};
}

std::shared_ptr<MVXPrinter> PrintManagerTestEnvironment::addQueuePrinter(const QString &tag,
                                                                         const QString &description, int epsonInkType)
{
    const MVXPrinter device = TestCupsServer::uniqueUsbPrinter(tag);
    std::shared_ptr<MVXPrinter> printer = printers.addP800(description, device.address());
    printer->setEpsonInkType(epsonInkType);
    // Only a queue that was really made is noted for removal in the destructor; the printer is
    // returned either way.
    if (MVXCupsQueues::addPrintingQueue(*printer))
        _queues.append(printer);
    return printer;
}

void PrintManagerTestEnvironment::passPollInterval()
{
    _now += 5001;
    scheduler.runDueWork();
}
