/*
 * Asks CUPS for its USB devices and turns the flat attribute list of the answer into one
 * dictionary per device. findUSBPrinters() gathers the URI and device id of each device and passes
 * them to usbPrinterDictionary(), which has deviceIdPairs() split the id into fields. The URI is
 * stored under "ipv4", the key that network printers use for their address, so logPrinterDict()
 * can read either kind. A failed request gives a warning and an empty list.
 */
#include "printers/discovery/MVXUsbPrinters.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/support/MVXPrintersLog.h"

#include <array>

namespace MVXUsbPrinters {

QList<QVariantMap> findUSBPrinters()
{
    // CUPS-Get-Devices: the server asks its back-ends and answers one group
    // of attributes per device.
    MVXCupsSession::Ipp request(ippNewRequest(IPP_OP_CUPS_GET_DEVICES));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "include-schemes", 1, nullptr,
                  std::array<const char *, 1>{"usb"}.data());
    MVXCupsSession::Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    // A response alone does not mean success, as the server can answer with an error status; both
    // are checked.
    if (!response || !MVXCupsSession::succeeded(cupsLastError())) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            qCWarning(lcPrinters, "USB printers are not listed: no CUPS scheduler (cupsd) answers at %s", cupsServer());
        else
            qCWarning(lcPrinters, "USB printer listing failed: %s", qUtf8Printable(MVXCupsSession::lastErrorText()));
        return {};
    }
    QList<QVariantMap> printers;
    QString deviceURI;
    QString deviceId;
    // Closes the device gathered so far. With an empty URI nothing is added, so a call with no
    // device pending does no harm. Both strings are cleared so that a device without an id does
    // not inherit the previous one's.
    const auto endDevice = [&] {
        if (deviceURI.startsWith(QStringLiteral("usb://")))
            printers.append(usbPrinterDictionary(deviceURI, deviceId));
        deviceURI.clear();
        deviceId.clear();
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response.get()); attribute;
         attribute = ippNextAttribute(response.get())) {
        const char *name = ippGetName(attribute);
        // An attribute without a name is the separator CUPS places between groups, here between
        // devices.
        if (!name) {
            endDevice();
            continue;
        }
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER)
            continue;
        if (qstrcmp(name, "device-uri") == 0)
            deviceURI = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        else if (qstrcmp(name, "device-id") == 0)
            deviceId = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
    }
    // The last device need not be followed by a separator, so it is closed here.
    endDevice();
    return printers;
}

QMap<QString, QString> deviceIdPairs(const QString &deviceId)
{
    QMap<QString, QString> pairs;
    // "MFG:A;MDL:B;" gives the pieces "MFG:A", "MDL:B" and an empty one, which is dropped for
    // having no colon. A piece with two colons is dropped as well. Nothing is trimmed, and a
    // repeated key keeps its last value.
    for (const QString &piece : deviceId.split(QLatin1Char(';'))) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts.size() == 2)
            pairs.insert(parts[0], parts[1]);
    }
    return pairs;
}

QVariantMap usbPrinterDictionary(const QString &deviceURI, const QString &deviceId)
{
    // Device id key on the left, dictionary key on the right. The match is exact, so only these
    // short key forms are picked up, and a missing field leaves its dictionary key out.
    static const std::pair<const char *, const char *> keys[] = {
        {"MFG", "usb_MFG"}, {"MDL", "usb_MDL"}, {"CLS", "usb_CLASS"}, {"CMD", "usb_CMD"}, {"SN", "usb_SERN"}};
    const QMap<QString, QString> pairs = deviceIdPairs(deviceId);
    QVariantMap printer{{QStringLiteral("ipv4"), deviceURI}};
    for (const auto &[idKey, dictionaryKey] : keys) {
        const auto found = pairs.constFind(QString::fromLatin1(idKey));
        if (found != pairs.constEnd())
            printer.insert(QString::fromLatin1(dictionaryKey), found.value());
    }
    return printer;
}

void logPrinterDict(const QVariantMap &printer)
{
    const QString address = printer.value(QStringLiteral("ipv4")).toString();
    // A USB printer whose id lacks MFG takes the second branch; keys that are absent are logged as
    // empty text.
    if (printer.contains(QStringLiteral("usb_MFG")))
        qCInfo(lcPrinters, "%s %s %s", qUtf8Printable(address),
               qUtf8Printable(printer.value(QStringLiteral("usb_MFG")).toString()),
               qUtf8Printable(printer.value(QStringLiteral("usb_MDL")).toString()));
    else
        qCInfo(lcPrinters, "%s %s", qUtf8Printable(address),
               qUtf8Printable(printer.value(QStringLiteral("ty")).toString()));
}

} // namespace MVXUsbPrinters
