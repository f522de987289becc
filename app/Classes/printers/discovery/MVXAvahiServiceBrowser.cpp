/*
 * Browses for services with Avahi on a threaded poll and turns what its callbacks learn into
 * signals on the owner's thread. start() builds the poll, the client and the browser, then lets
 * the thread run. From there browsed() creates a resolver for each new service, and resolved()
 * reports the outcome and frees that resolver. Both callbacks get the same Private as their
 * context and emit nothing directly, but post through report(). Teardown has to stop the thread
 * before it frees what the callbacks use.
 */
#include "printers/discovery/MVXAvahiServiceBrowser.h"

#include <QMetaObject>
#include <QPointer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <avahi-common/address.h>
#include <avahi-common/malloc.h>

namespace {

// Why the search cannot go on, for the log: what is missing, when that is all.
QString failureReason(int error)
{
    if (error == AVAHI_ERR_NO_DAEMON)
        return QStringLiteral("the Avahi daemon (avahi-daemon) is not running");
    return QStringLiteral("%1 (Avahi error %2)").arg(QString::fromUtf8(avahi_strerror(error))).arg(error);
}

} // namespace

// Avahi holds a raw pointer to this as callback context, so it must outlive the browser, the
// client and any resolver.
struct MVXAvahiServiceBrowser::Private
{
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    AvahiServiceBrowser *browser = nullptr;
    QPointer<MVXAvahiServiceBrowser> owner;

    // Runs `report` on the owner's thread, unless the owner is gone by then.
    template<typename F>
    void report(F report)
    {
        QPointer<MVXAvahiServiceBrowser> target = owner;
        // Queued even when called on the owner's own thread, so no signal is emitted from inside
        // start(). The lambda carries its own copies and not `this`, because Private may be
        // deleted before the call runs.
        QMetaObject::invokeMethod(
            owner.data(),
            [target, report] {
                if (target)
                    report(target.data());
            },
            Qt::QueuedConnection);
    }
    void reportFailure(int error)
    {
        report([error, reason = failureReason(error)](MVXAvahiServiceBrowser *owner) {
            emit owner->searchFailed(error, reason);
        });
    }
};

namespace {

MVXResolvedService::Address addressOf(const AvahiAddress *address, uint16_t port)
{
    char literal[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(literal, sizeof literal, address);
    // The caller lets only the two IP protocols through, so whatever is not IPv6 here is IPv4.
    return {address->proto == AVAHI_PROTO_INET6 ? MVXResolvedService::Family::IPv6 : MVXResolvedService::Family::IPv4,
            QString::fromLatin1(literal), port};
}

// Takes one answer per resolver and frees the resolver on both paths. The name, address and TXT
// list belong to Avahi and are good only during the callback, so they are copied into Qt types
// before anything is posted.
void resolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char *name,
              const char *, const char *, const char *, const AvahiAddress *address, uint16_t port,
              AvahiStringList *txt, AvahiLookupResultFlags, void *context)
{
    auto *d = static_cast<MVXAvahiServiceBrowser::Private *>(context);
    const QString serviceName = QString::fromUtf8(name);
    if (event != AVAHI_RESOLVER_FOUND || !address) {
        // The error code is read through the resolver's client, so this must come before the
        // resolver is freed.
        const int code = avahi_client_errno(avahi_service_resolver_get_client(resolver));
        d->report([serviceName, code](MVXAvahiServiceBrowser *owner) { emit owner->resolveFailed(serviceName, code); });
        avahi_service_resolver_free(resolver);
        return;
    }
    MVXResolvedService service;
    service.name = serviceName;
    if (address->proto == AVAHI_PROTO_INET || address->proto == AVAHI_PROTO_INET6)
        service.addresses.append(addressOf(address, port));
    for (AvahiStringList *item = txt; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        // On success the key and value are fresh allocations that must go back through
        // avahi_free(). An item without '=' has no value and is kept with an empty one. The size
        // is passed on because a value may contain zero bytes.
        if (avahi_string_list_get_pair(item, &key, &value, &size) == 0) {
            service.txt.append({QByteArray(key), value ? QByteArray(value, qsizetype(size)) : QByteArray()});
            avahi_free(key);
            avahi_free(value);
        }
    }
    avahi_service_resolver_free(resolver);
    d->report([service](MVXAvahiServiceBrowser *owner) { emit owner->serviceResolved(service); });
}

void browsed(AvahiServiceBrowser *browser, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
             const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *context)
{
    auto *d = static_cast<MVXAvahiServiceBrowser::Private *>(context);
    switch (event) {
    case AVAHI_BROWSER_NEW: {
        const QString serviceName = QString::fromUtf8(name);
        d->report([serviceName](MVXAvahiServiceBrowser *owner) { emit owner->serviceFound(serviceName); });
        // The resolver is not stored: resolved() frees it, and one still waiting at shutdown is
        // freed with the client. It asks on the interface and protocol the service was seen on,
        // but accepts an address of either family. Avahi reports a service once per interface and
        // protocol, so the same name can come through here several times.
        if (!avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name, type,
                                        domain, AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), resolved, d)) {
            const int code = avahi_client_errno(avahi_service_browser_get_client(browser));
            d->report([serviceName, code](MVXAvahiServiceBrowser *owner) {
                emit owner->resolveFailed(serviceName, code);
            });
        }
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        const QString serviceName = QString::fromUtf8(name);
        // No batches are tracked here, so false tells listeners to refresh after each removal.
        d->report([serviceName](MVXAvahiServiceBrowser *owner) { emit owner->serviceRemoved(serviceName, false); });
        break;
    }
    case AVAHI_BROWSER_FAILURE: {
        d->reportFailure(avahi_client_errno(avahi_service_browser_get_client(browser)));
        break;
    }
    // These events only mark stages of the search and carry no service.
    case AVAHI_BROWSER_ALL_FOR_NOW:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
        break;
    }
}

} // namespace

MVXAvahiServiceBrowser::MVXAvahiServiceBrowser(QObject *parent) : MVXServiceBrowser(parent), d(new Private)
{
    d->owner = this;
}

MVXAvahiServiceBrowser::~MVXAvahiServiceBrowser()
{
    // Stopping the thread first ensures no callback runs during the frees below. The browser goes
    // before the client, since freeing the client also frees the browsers it still has, and the
    // poll goes last because the client is attached to it. Each pointer is tested because start()
    // may have stopped partway or never been called.
    if (d->poll)
        avahi_threaded_poll_stop(d->poll);
    if (d->browser)
        avahi_service_browser_free(d->browser);
    if (d->client)
        avahi_client_free(d->client);
    if (d->poll)
        avahi_threaded_poll_free(d->poll);
    delete d;
}

void MVXAvahiServiceBrowser::start(const QString &type)
{
    // The poll, once made, marks the browser as started, so a later call does nothing, even after
    // a failure further down.
    if (d->poll)
        return;
    int error = 0;
    d->poll = avahi_threaded_poll_new();
    // Without the no-fail flag, creating the client fails at once when the daemon is absent, which
    // is how failureReason() gets its specific code.
    if (d->poll)
        d->client = avahi_client_new(avahi_threaded_poll_get(d->poll), AvahiClientFlags(0), nullptr, nullptr, &error);
    if (d->client)
        d->browser = avahi_service_browser_new(d->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                               type.toUtf8().constData(), nullptr, AvahiLookupFlags(0), browsed, d);
    // A null browser covers a failure at any step above. With a client the code comes from it; if
    // the client itself failed, `error` was already filled in.
    if (!d->browser) {
        if (d->client)
            error = avahi_client_errno(d->client);
        // Told after the caller has connected, like every other report.
        d->reportFailure(error);
        return;
    }
    // The thread starts only when everything is built, so the setup above needs no poll lock.
    if (avahi_threaded_poll_start(d->poll) < 0) {
        d->reportFailure(AVAHI_ERR_FAILURE);
        return;
    }
    d->report([](MVXAvahiServiceBrowser *owner) { emit owner->searchStarted(); });
}
