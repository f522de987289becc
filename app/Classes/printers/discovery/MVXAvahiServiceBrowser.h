#pragma once

#include "printers/discovery/MVXServiceBrowser.h"

// The service browser of the product: an Avahi client on Avahi's own thread,
// whose reports are handed to the thread that made the browser.
class MVXAvahiServiceBrowser : public MVXServiceBrowser
{
    Q_OBJECT

public:
    explicit MVXAvahiServiceBrowser(QObject *parent = nullptr);
    ~MVXAvahiServiceBrowser() override;

    void start(const QString &type) override;

    // The Avahi objects; Avahi's callbacks report through it.
    struct Private;

private:
    Private *d;
};
