/*
 * Keeps two lists up to date from the browser's signals: the names found and the services
 * resolved. A name enters the first list when found, its service joins the second when resolved,
 * and a removal takes it out of both. The first list guards the second, since an answer for a name
 * not in it is dropped. servicesChanged() follows changes to the second list only, the one
 * services() returns. The dictionary conversion uses none of this state.
 */
#include "printers/discovery/MVXBonjour.h"

#include "printers/discovery/MVXServiceBrowser.h"
#include "printers/support/MVXPrintersLog.h"

#include <QStringDecoder>

namespace {

// Resolver failure codes as the browsers report them.
constexpr int kResolveTimeout = -72007;
constexpr int kResolveInProgress = -72003;

} // namespace

MVXBonjour::MVXBonjour(std::unique_ptr<MVXServiceBrowser> browser, QObject *parent)
    : QObject(parent), _browser(std::move(browser))
{
    // All connections are made before start() at the end, so a browser that reports during start()
    // loses nothing.
    connect(_browser.get(), &MVXServiceBrowser::searchStarted, this, &MVXBonjour::clearResolved);
    connect(_browser.get(), &MVXServiceBrowser::searchStopped, this, &MVXBonjour::clearResolved);
    connect(_browser.get(), &MVXServiceBrowser::searchFailed, this, [](int, const QString &reason) {
        qCWarning(lcPrinters, "Printers on the network are not searched: %s", qUtf8Printable(reason));
    });
    connect(_browser.get(), &MVXServiceBrowser::serviceFound, this, &MVXBonjour::found);
    connect(_browser.get(), &MVXServiceBrowser::serviceResolved, this, &MVXBonjour::resolved);
    connect(_browser.get(), &MVXServiceBrowser::resolveFailed, this, &MVXBonjour::resolveFailed);
    connect(_browser.get(), &MVXServiceBrowser::serviceRemoved, this, &MVXBonjour::removed);
    _browser->start(ServiceType);
}

MVXBonjour::~MVXBonjour() = default;

QVariantMap MVXBonjour::dictionaryForResolvedService(const MVXResolvedService &service)
{
    QVariantMap dictionary;
    for (const MVXResolvedService::Address &entry : service.addresses) {
        // The brackets in the IPv6 form keep the port apart from the colons of the address.
        if (entry.family == MVXResolvedService::Family::IPv4)
            dictionary.insert(QStringLiteral("ipv4"), QStringLiteral("%1:%2").arg(entry.literal).arg(entry.port));
        else
            dictionary.insert(QStringLiteral("ipv6"), QStringLiteral("[%1]:%2").arg(entry.literal).arg(entry.port));
    }
    for (const auto &[key, value] : service.txt) {
        // Decoders keep state, including errors, so each pair gets new ones. Storing the result in
        // a QString is what runs the decoding, so it must happen before hasError() is asked.
        QStringDecoder keyDecoder(QStringDecoder::Utf8);
        QStringDecoder valueDecoder(QStringDecoder::Utf8);
        const QString name = keyDecoder(key);
        const QString text = valueDecoder(value);
        if (keyDecoder.hasError() || valueDecoder.hasError() || name.isEmpty())
            continue;
        // Compared without case, so "IPv4" is dropped too. Other keys keep their case, and a
        // repeated key takes the last value.
        if (name.compare(QStringLiteral("ipv4"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("ipv6"), Qt::CaseInsensitive) == 0)
            continue;
        dictionary.insert(name, text);
    }
    return dictionary;
}

void MVXBonjour::clearResolved()
{
    // The found names stay, so answers that arrive for them afterwards are still accepted.
    _resolvedServices.clear();
    emit servicesChanged();
}

void MVXBonjour::found(const QString &name)
{
    qCInfo(lcPrinters, "Got service %s", qUtf8Printable(name));
    // The same name may be reported more than once; one entry is enough for the check in
    // resolved().
    if (!_servicesInternal.contains(name))
        _servicesInternal.append(name);
}

void MVXBonjour::resolved(const MVXResolvedService &service)
{
    // A service removed while it was being resolved stays gone.
    if (!_servicesInternal.contains(service.name))
        return;
    qCInfo(lcPrinters, "Resolved service %s", qUtf8Printable(service.name));
    // A newer answer replaces the older one whole, so a name occurs once and moves to the end of
    // the list.
    _resolvedServices.removeIf([&](const MVXResolvedService &s) { return s.name == service.name; });
    _resolvedServices.append(service);
    emit servicesChanged();
}

// Only logs. The name stays among those found, so a later successful answer still counts. Codes
// other than the two known here are logged with an empty text.
void MVXBonjour::resolveFailed(const QString &name, int code)
{
    QString text;
    if (code == kResolveTimeout)
        text = QStringLiteral("Service Resolution Timeout");
    else if (code == kResolveInProgress)
        text = QStringLiteral("Service Resolution Currently in Progress. Please Wait.");
    qCWarning(lcPrinters, "Error %d %s (%s)", code, qUtf8Printable(text), qUtf8Printable(name));
}

void MVXBonjour::removed(const QString &name, bool moreComing)
{
    qCInfo(lcPrinters, "Removed service %s", qUtf8Printable(name));
    _servicesInternal.removeAll(name);
    _resolvedServices.removeIf([&](const MVXResolvedService &s) { return s.name == name; });
    // While more removals are announced the signal is held back, so a batch leads to one refresh
    // with the lists already current.
    if (!moreComing)
        emit servicesChanged();
}
