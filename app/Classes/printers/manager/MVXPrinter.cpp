#include "MVXPrinter.h"

#include <QCborValue>
#include <QCryptographicHash>
#include <QUrl>

namespace {

const QString kEpson = QStringLiteral("EPSON");
// Bonjour's "_printer._tcp" service announces LPD's port, which raw socket printing does not use.
constexpr int kLpdPort = 515;

const QString kModelKey = QStringLiteral("printerModel");
const QString kManufacturerKey = QStringLiteral("printerManufacturer");
const QString kInkSetKey = QStringLiteral("inkSet");
const QString kDescriptionKey = QStringLiteral("printerDescription");
const QString kAddressKey = QStringLiteral("ipAddress");
const QString kInkTypeKey = QStringLiteral("epsonInkType");
const QString kLastMediaKey = QStringLiteral("lastSelectedMedia");

bool isQueueNameCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('.') ||
           c == QLatin1Char('-');
}

std::optional<int> portNumber(QStringView text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

QString optionalText(const QCborValue &value)
{
    return value.isString() ? value.toString() : QString();
}

} // namespace

MVXPrinter::MVXPrinter(const QString &printerModel, const QString &manufacturer, const QString &inkSet,
                       const QString &printerDescription, const QString &address, int epsonInkType)
    : _printerModel(printerModel), _manufacturer(manufacturer), _inkSet(inkSet),
      _printerDescription(printerDescription), _address(address), _epsonInkType(epsonInkType)
{
}

QString MVXPrinter::manufacturer() const
{
    return _manufacturer.isEmpty() ? kEpson : _manufacturer;
}

QString MVXPrinter::fullModelName() const
{
    return QStringLiteral("%1 %2").arg(manufacturer(), _printerModel);
}

QString MVXPrinter::description() const
{
    return QStringLiteral("%1 - %2").arg(_printerDescription, _inkSet);
}

bool MVXPrinter::isUsb() const
{
    return _address.startsWith(QLatin1String("usb://"), Qt::CaseInsensitive);
}

MVXPrinter::NetworkAddress MVXPrinter::networkAddress() const
{
    const QString address = _address.trimmed();
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close < 0)
            return {address.mid(1), std::nullopt};
        const QStringView rest = QStringView(address).mid(close + 1);
        return {address.mid(1, close - 1),
                rest.startsWith(QLatin1Char(':')) ? portNumber(rest.mid(1)) : std::nullopt};
    }
    // More than one colon: an IPv6 literal without a port.
    if (address.count(QLatin1Char(':')) != 1)
        return {address, std::nullopt};
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    return {address.left(colon), portNumber(QStringView(address).mid(colon + 1))};
}

QString MVXPrinter::deviceURI() const
{
    if (isUsb())
        return _address;
    const NetworkAddress network = networkAddress();
    if (network.host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("socket"));
    url.setHost(network.host);
    if (network.port && *network.port != kLpdPort)
        url.setPort(*network.port);
    url.setPath(QStringLiteral("/"));
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

QString MVXPrinter::printingQueueName() const
{
    QString name;
    if (isUsb()) {
        // Taken apart by hand: QUrl would lower-case the host.
        const QStringView rest = QStringView(_address).mid(6);
        const qsizetype queryStart = rest.indexOf(QLatin1Char('?'));
        const QStringView hostAndPath = queryStart < 0 ? rest : rest.left(queryStart);
        const qsizetype slash = hostAndPath.indexOf(QLatin1Char('/'));
        const QStringView host = slash < 0 ? hostAndPath : hostAndPath.left(slash);
        const QStringView path = slash < 0 ? QStringView() : hostAndPath.mid(slash);
        const QString device =
            QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        name = QStringLiteral("Folvio_%1_USB_%2").arg(host, device);
        if (queryStart >= 0) {
            const QString query = QUrl::fromPercentEncoding(rest.mid(queryStart + 1).toUtf8());
            const QStringList pieces = query.split(QLatin1Char('='));
            if (pieces.size() > 1 && pieces.first() == u"serial")
                name += QStringLiteral("_%1").arg(pieces.at(1));
        }
    } else {
        name = QStringLiteral("Folvio_%1_IP_%2").arg(_printerModel, networkAddress().host);
    }

    QString safe = name;
    for (QChar &c : safe) {
        if (!isQueueNameCharacter(c))
            c = QLatin1Char('_');
    }
    if (safe.size() > kMaxQueueNameLength) {
        const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        safe = safe.left(kMaxQueueNameLength - hash.size() - 1) + QLatin1Char('_') + QString::fromLatin1(hash);
    }
    return safe;
}

bool MVXPrinter::queueNamesCollide(const MVXPrinter &a, const MVXPrinter &b)
{
    const QString first = a.printingQueueName();
    const QString second = b.printingQueueName();
    return first != second && first.compare(second, Qt::CaseInsensitive) == 0;
}

QCborMap MVXPrinter::encode() const
{
    QCborMap record;
    record.insert(kModelKey, _printerModel);
    record.insert(kManufacturerKey, manufacturer());
    record.insert(kInkSetKey, _inkSet);
    record.insert(kDescriptionKey, _printerDescription);
    record.insert(kAddressKey, _address);
    record.insert(kInkTypeKey, qint64(quint32(_epsonInkType)));
    record.insert(kLastMediaKey, _lastSelectedMedia.isEmpty() ? QCborValue(QCborValue::Null)
                                                               : QCborValue(_lastSelectedMedia));
    return record;
}

std::optional<MVXPrinter> MVXPrinter::decode(const QCborValue &value)
{
    if (!value.isMap())
        return std::nullopt;
    const QCborMap record = value.toMap();
    QString address;
    const QCborValue storedAddress = record.value(kAddressKey);
    if (storedAddress.isUrl()) {
        const QUrl url = storedAddress.toUrl();
        address = url.scheme() == u"usb" ? url.toString(QUrl::FullyEncoded) : url.host();
    } else {
        address = optionalText(storedAddress);
    }
    const QCborValue inkType = record.value(kInkTypeKey);
    MVXPrinter printer(optionalText(record.value(kModelKey)), optionalText(record.value(kManufacturerKey)),
                       optionalText(record.value(kInkSetKey)), optionalText(record.value(kDescriptionKey)), address,
                       inkType.isInteger() ? int(inkType.toInteger()) : 0);
    printer.setLastSelectedMediaName(optionalText(record.value(kLastMediaKey)));
    return printer;
}
