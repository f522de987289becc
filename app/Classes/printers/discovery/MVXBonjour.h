#pragma once

#include "printers/discovery/MVXResolvedService.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MVXServiceBrowser;

// Network printers announcing "_printer._tcp": the services found and, in the
// order they were resolved, those whose addresses are known. GUI thread.
class MVXBonjour : public QObject
{
    Q_OBJECT

public:
    static inline const QString ServiceType = QStringLiteral("_printer._tcp");

    // Takes the browser and starts the search at once.
    explicit MVXBonjour(std::unique_ptr<MVXServiceBrowser> browser, QObject *parent = nullptr);
    ~MVXBonjour() override;

    QList<MVXResolvedService> services() const { return _resolvedServices; }

    // The printer dictionary of a resolved service: "ipv4" ("a.b.c.d:port")
    // and "ipv6" ("[addr]:port") from the resolved addresses (a later one of a
    // family wins), then every TXT key whose value is UTF-8 text. TXT keys
    // "ipv4" and "ipv6" are ignored: the address a printer is reached at comes
    // from the resolver, never from what any host on the network announces.
    static QVariantMap dictionaryForResolvedService(const MVXResolvedService &service);

signals:
    void servicesChanged();

private:
    void clearResolved();
    void found(const QString &name);
    void resolved(const MVXResolvedService &service);
    void resolveFailed(const QString &name, int code);
    void removed(const QString &name, bool moreComing);

    std::unique_ptr<MVXServiceBrowser> _browser;
    QStringList _servicesInternal;
    QList<MVXResolvedService> _resolvedServices;
};
