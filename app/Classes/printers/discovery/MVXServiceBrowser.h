#pragma once

#include "printers/discovery/MVXResolvedService.h"

#include <QObject>

// Searches the local network for one service type and resolves what it finds.
// Reports on the thread that made it. The product uses Avahi; tests drive a
// fake.
class MVXServiceBrowser : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MVXServiceBrowser() override = default;

    // Starts the search for `type` (e.g. "_printer._tcp") in the default domains.
    virtual void start(const QString &type) = 0;

signals:
    void searchStarted();
    void searchStopped();
    // The search cannot go on: the browser's code and, for the log, why
    // (naming what is missing when that is the reason).
    void searchFailed(int code, const QString &reason);
    // A service appeared; the browser resolves it on its own.
    void serviceFound(const QString &name);
    void serviceResolved(const MVXResolvedService &service);
    void resolveFailed(const QString &name, int code);
    void serviceRemoved(const QString &name, bool moreComing);
};
