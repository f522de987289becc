#pragma once

#include "printers/discovery/MVXServiceBrowser.h"

#include <QString>

// Stands in for the network: finds nothing by itself; the test emits what the
// browser reports (services found, resolved, removed).
class FakeServiceBrowser final : public MVXServiceBrowser
{
public:
    void start(const QString &type) override { startedType = type; }

    QString startedType;
};
