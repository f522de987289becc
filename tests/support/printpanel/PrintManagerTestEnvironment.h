#pragma once

#include "ConfiguredPrintersFixture.h"

#include "scene/MVXScheduler.h"
#include "printpanel/manager/MVXPrintManagerEnvironment.h"
#include "platform/AlertPresenter.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <memory>

class MVXPrinter;

// Keeps every sheet question until the test answers it: the application's
// sheet presenter while it lives.
class KeptSheetAlerts final
{
public:
    KeptSheetAlerts();
    ~KeptSheetAlerts();
    KeptSheetAlerts(const KeptSheetAlerts &) = delete;
    KeptSheetAlerts &operator=(const KeptSheetAlerts &) = delete;

    qsizetype pendingCount() const { return _pending.size(); }
    const platform::Alert &firstPending() const { return _pending.first().alert; }
    // Answers the oldest question with the button at `index`.
    void answer(int index);

private:
    struct Pending
    {
        platform::Alert alert;
        std::function<void(int)> answered;
    };
    QList<Pending> _pending;
};

// The print manager's services under test: the fixture's printer manager
// (its printers' queues on the private cupsd of the test run), in-memory
// settings with the print manager's defaults, a scheduler on a clock the test
// moves, sheets the test answers, and the job previews in a temporary cache
// folder (the poll deletes previews). Notifications go through the default
// centre, where the queue requests post. GUI thread only.
class PrintManagerTestEnvironment
{
public:
    PrintManagerTestEnvironment();
    // Removes the queues it made, with their jobs.
    ~PrintManagerTestEnvironment();

    MVXPrintManagerEnvironment environment();

    // A configured printer on the fake USB device whose queue (made now on
    // the server) no other test shares; `epsonInkType` 2 is violet ink.
    std::shared_ptr<MVXPrinter> addQueuePrinter(const QString &tag, const QString &description,
                                                int epsonInkType = 0);
    // Moves the clock past the poll interval and runs what fell due.
    void passPollInterval();

    ConfiguredPrintersFixture printers;
    MVXScheduler scheduler;
    KeptSheetAlerts alerts;

private:
    QTemporaryDir _cache;
    QByteArray _savedCache;
    qint64 _now = 0;
    QList<std::shared_ptr<MVXPrinter>> _queues;
};
