/*
 * Turns one printer's settings into what printing needs: a device URI and a queue name from the
 * address, and media, paper sources and page sizes from the model. Methods that need the model
 * take it as an argument, and the media and paper-source lists it gives are cached in the printer.
 * Disabled media are read from the user defaults under the queue name. The last selected medium
 * narrows the paper sources, and the ink set decides which medium or source is the default.
 * encode() and decode() carry the settings to and from a CBOR map.
 */
#include "MVXPrinter.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/papersources/MVXPaperSource.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCborValue>
#include <QCryptographicHash>
#include <QtEndian>
#include <QUrl>

#include <tuple>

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

// Spelled out as ASCII ranges because QChar::isLetterOrNumber() would also let accented and
// non-Latin letters through.
bool isQueueNameCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('.') ||
           c == QLatin1Char('-');
}

// Text that is no number, zero, negatives and values above 65535 all give no port; the caller
// keeps the host regardless.
std::optional<int> portNumber(QStringView text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

// A missing, null or wrongly typed field reads as an empty string, so one bad field does not lose
// the whole record.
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

// The fallback is applied on reading, so the field itself may stay empty; encode() goes through
// here and therefore writes the fallback out.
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
            // The serial number tells apart two USB printers of the same model. It is used only
            // when it is the first key of the query.
            const QString query = QUrl::fromPercentEncoding(rest.mid(queryStart + 1).toUtf8());
            const QStringList pieces = query.split(QLatin1Char('='));
            if (pieces.size() > 1 && pieces.first() == u"serial")
                name += QStringLiteral("_%1").arg(pieces.at(1));
        }
    } else {
        name = QStringLiteral("Folvio_%1_IP_%2").arg(_printerModel, networkAddress().host);
    }

    // Replacing characters can make different names equal, as "A 1" and "A_1" both become "A_1";
    // the unreplaced name is kept for the hash below.
    QString safe = name;
    for (QChar &c : safe) {
        if (!isQueueNameCharacter(c))
            c = QLatin1Char('_');
    }
    if (safe.size() > kMaxQueueNameLength) {
        // Cutting alone would give long names with the same beginning one queue. Eight hex digits
        // of the hash and an underscore take the last nine places, so the result is exactly the
        // maximum length. The hash is taken of the full name before replacement, and the same name
        // gives the same digits on every run.
        const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        safe = safe.left(kMaxQueueNameLength - hash.size() - 1) + QLatin1Char('_') + QString::fromLatin1(hash);
    }
    return safe;
}

// True only for names that differ in case alone. Identical names answer false, so a caller that
// must rule out both has to compare for equality as well.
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
    // Stored as an unsigned 32-bit value: -1 is written as 4294967295, and the narrowing to int in
    // decode() brings it back to -1.
    record.insert(kInkTypeKey, qint64(quint32(_epsonInkType)));
    record.insert(kLastMediaKey, _lastSelectedMedia.isEmpty() ? QCborValue(QCborValue::Null)
                                                               : QCborValue(_lastSelectedMedia));
    return record;
}

// Only a value that is not a map is refused. Missing fields become empty strings and a missing ink
// type 0, so a decoded printer may still lack a model or an address.
std::optional<MVXPrinter> MVXPrinter::decode(const QCborValue &value)
{
    if (!value.isMap())
        return std::nullopt;
    const QCborMap record = value.toMap();
    QString address;
    const QCborValue storedAddress = record.value(kAddressKey);
    // The address may also be stored as a CBOR URL. A USB one is kept whole, since the queue name
    // needs its path and query; of others only the host is kept, without scheme or port.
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

// Gives the descriptive name, which is what the printer stores as its ink set. The entry named
// "Default" wins wherever it stands in the list; without one, the first descriptive name that is
// not empty is taken.
QString MVXPrinter::defaultInkSet(const MVXPrinterModel *model)
{
    if (!model)
        return {};
    QString first;
    for (const QVariant &entry : model->inkSets()) {
        const QVariantMap inkSet = entry.toMap();
        const QString descriptive = inkSet.value(QStringLiteral("descriptive-name")).toString();
        if (inkSet.value(QStringLiteral("name")).toString() == u"Default")
            return descriptive;
        if (first.isEmpty())
            first = descriptive;
    }
    return first;
}

// Maps the stored descriptive name back to the model's own name for the ink set, the form media
// are asked about. Empty when the model has no such ink set.
QString MVXPrinter::inkSetName(const MVXPrinterModel *model) const
{
    if (!model)
        return {};
    for (const QVariant &entry : model->inkSets()) {
        const QVariantMap inkSet = entry.toMap();
        if (inkSet.value(QStringLiteral("descriptive-name")).toString() == _inkSet)
            return inkSet.value(QStringLiteral("name")).toString();
    }
    return {};
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinter::sortedMediaTypes(MVXPrinterModel *model)
{
    if (!model)
        return {};
    // Once filled, the list is returned whatever model is passed, so a change of model or ink type
    // must drop it first. A null model returns earlier and leaves the cache unfilled.
    if (!_sortedMediaTypes) {
        // The model is told the ink type before its media are read, because the model is shared
        // and may last have been set up for another printer.
        model->initEpsonInkType(_epsonInkType);
        _sortedMediaTypes = model->mediaTypes();
    }
    return *_sortedMediaTypes;
}

// Clears nothing here itself; the lists are dropped by whoever handles the notification, which
// reaches all printers and not just this one.
void MVXPrinter::reloadMediaTypes()
{
    platform::NotificationCenter::defaultCenter().post(MediaTypesDidChangeNotification);
}

namespace {

QList<std::shared_ptr<MVXPrintMedia>> enabledOrDisabled(const QList<std::shared_ptr<MVXPrintMedia>> &media,
                                                        const QStringList &disabledTypes, bool enabled)
{
    QList<std::shared_ptr<MVXPrintMedia>> result;
    for (const std::shared_ptr<MVXPrintMedia> &m : media) {
        if (!m || m->qualitySettings().isEmpty())
            continue;
        // With `enabled` true this keeps media absent from the disabled list, with false those
        // present in it. Media without quality settings were skipped above and so appear in
        // neither result.
        if (disabledTypes.contains(m->mediaType()) != enabled)
            result.append(m);
    }
    return result;
}

} // namespace

// Without an entry for this queue the list is empty and all media count as enabled. A printer
// whose queue name changes looks under a different entry.
QStringList MVXPrinter::disabledTypes(const platform::UserDefaults &defaults) const
{
    return defaults.value(DisabledPrintMediaKey).toMap().value(printingQueueName()).toStringList();
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinter::mediaTypes(MVXPrinterModel *model,
                                                             const platform::UserDefaults &defaults)
{
    return enabledOrDisabled(sortedMediaTypes(model), disabledTypes(defaults), true);
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinter::disabledMediaTypes(MVXPrinterModel *model,
                                                                     const platform::UserDefaults &defaults)
{
    return enabledOrDisabled(sortedMediaTypes(model), disabledTypes(defaults), false);
}

// The first enabled medium, in the model's order, that takes the current ink set; null when none
// does.
std::shared_ptr<MVXPrintMedia> MVXPrinter::defaultMediaType(MVXPrinterModel *model,
                                                            const platform::UserDefaults &defaults)
{
    const QString inkSet = inkSetName(model);
    for (const std::shared_ptr<MVXPrintMedia> &m : mediaTypes(model, defaults)) {
        if (m->allowsInkSet(inkSet))
            return m;
    }
    return nullptr;
}

std::shared_ptr<MVXPrintMedia> MVXPrinter::mediaTypeForName(MVXPrinterModel *model,
                                                            const platform::UserDefaults &defaults,
                                                            const QString &mediaName)
{
    for (const std::shared_ptr<MVXPrintMedia> &m : mediaTypes(model, defaults)) {
        if (m->mediaName() == mediaName)
            return m;
    }
    return nullptr;
}

// Searches the enabled media only, so a remembered medium the user has since disabled gives null
// although its name is kept.
std::shared_ptr<MVXPrintMedia> MVXPrinter::lastSelectedMedia(MVXPrinterModel *model,
                                                             const platform::UserDefaults &defaults)
{
    return _lastSelectedMedia.isEmpty() ? nullptr : mediaTypeForName(model, defaults, _lastSelectedMedia);
}

// Without a usable last selected medium the full list is returned and `quality` plays no part.
// Otherwise only sources that medium allows at this quality, with borders, remain, and that can be
// none. The cache holds the unfiltered list, so a new medium or quality needs no reload.
QList<std::shared_ptr<MVXPaperSource>> MVXPrinter::paperSourcesForPrintQuality(MVXPrinterModel *model,
                                                                             const platform::UserDefaults &defaults,
                                                                             const MVXPrintQuality *quality)
{
    if (!model)
        return {};
    if (!_paperSources)
        _paperSources = model->paperSources();
    const std::shared_ptr<MVXPrintMedia> media = lastSelectedMedia(model, defaults);
    if (!media)
        return *_paperSources;
    QList<std::shared_ptr<MVXPaperSource>> allowed;
    for (const std::shared_ptr<MVXPaperSource> &source : std::as_const(*_paperSources)) {
        if (media->allowsPaperSourceQualityBorderless(*source, quality, false))
            allowed.append(source);
    }
    return allowed;
}

// Looks through the filtered list, so a source the model has but the last selected medium does not
// allow is not found.
std::shared_ptr<MVXPaperSource> MVXPrinter::paperSourceForName(MVXPrinterModel *model,
                                                             const platform::UserDefaults &defaults,
                                                             const QString &name)
{
    for (const std::shared_ptr<MVXPaperSource> &source : paperSourcesForPrintQuality(model, defaults, nullptr)) {
        if (source->name() == name)
            return source;
    }
    return nullptr;
}

// Tries the last selected medium, then the default medium, then the first source. Both media
// choose from the same list, which the last selected medium has already narrowed.
std::shared_ptr<MVXPaperSource> MVXPrinter::defaultPaperSourceForPrintQuality(MVXPrinterModel *model,
                                                                            const platform::UserDefaults &defaults,
                                                                            const MVXPrintQuality *quality)
{
    const QList<std::shared_ptr<MVXPaperSource>> sources = paperSourcesForPrintQuality(model, defaults, quality);
    const QString inkSet = inkSetName(model);
    const auto choiceFor = [&](const std::shared_ptr<MVXPrintMedia> &media) -> std::shared_ptr<MVXPaperSource> {
        if (!media || !media->allowsInkSet(inkSet))
            return nullptr;
        // An ID of 0 means no preference. A preferred source missing from the list is passed over
        // for the first one the medium allows.
        if (const quint64 preferred = media->defaultPaperSourceID()) {
            for (const std::shared_ptr<MVXPaperSource> &source : sources) {
                if (source->paperSourceID(false) == preferred)
                    return source;
            }
        }
        for (const std::shared_ptr<MVXPaperSource> &source : sources) {
            if (media->allowsPaperSourceQualityBorderless(*source, quality, false))
                return source;
        }
        return nullptr;
    };
    if (std::shared_ptr<MVXPaperSource> source = choiceFor(lastSelectedMedia(model, defaults)))
        return source;
    if (std::shared_ptr<MVXPaperSource> source = choiceFor(defaultMediaType(model, defaults)))
        return source;
    return sources.isEmpty() ? nullptr : sources.first();
}

QList<std::shared_ptr<MVXPageSize>>
MVXPrinter::pageSizesForPaperSource(const MVXPrinterModel *model, const MVXPaperSource &source, bool borderless,
                                    const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                    const QStringList &regions)
{
    // Rolls bring their own widths, so this branch needs neither the model nor the page-size table
    // and must come before the null check.
    if (source.isRollBased())
        return sortPageSizes(source.allowedRollWidths(borderless), regions);
    if (!model)
        return {};
    return sortPageSizes(model->sizesForPaperSource(source, allPageSizes, regions), regions);
}

// The callback is asked only when the model lists proofer options, and may answer with nothing.
// The record needs at least 8 bytes, 4 to skip and 4 to read, and only the value 1 counts as
// attached.
bool MVXPrinter::hasProofer(const MVXPrinterModel *model, const ProoferInformation &information) const
{
    if (!model || model->prooferOptions().isEmpty() || !information)
        return false;
    const std::optional<QByteArray> record = information(*this);
    // The record's second 32-bit field says whether a proofer is attached.
    constexpr qsizetype kAttachedOffset = 4;
    if (!record || record->size() < kAttachedOffset + qsizetype(sizeof(quint32)))
        return false;
    // The field is read in the host's byte order, and unaligned because a byte array promises no
    // alignment for a 32-bit value.
    return qFromUnaligned<quint32>(record->constData() + kAttachedOffset) == 1;
}

// "Maker" and "Photo 1" look up "MAKER_Photo_1.png". The vendor is upper-cased, while the model
// keeps its case and has its spaces replaced. Without such a resource the image is null.
QImage MVXPrinter::thumbnailImageForVendorModel(const QString &vendor, const QString &model)
{
    const QString name = vendor.toUpper() + u'_' + QString(model).replace(u' ', u'_');
    return QImage(QStringLiteral(":/printers/thumbnails/%1.png").arg(name));
}

QList<std::shared_ptr<MVXPageSize>> MVXPrinter::sortPageSizes(QList<std::shared_ptr<MVXPageSize>> sizes,
                                                              const QStringList &regions)
{
    // With regions "us", "europe" a US size ranks 0, a European one 1 and one of any other region
    // 2, so sizes of unlisted regions go last instead of being dropped.
    const auto regionRank = [&regions](const MVXPageSize &size) {
        const qsizetype index = regions.indexOf(size.region());
        return index < 0 ? regions.size() : index;
    };
    std::stable_sort(sizes.begin(), sizes.end(),
                     [&regionRank](const std::shared_ptr<MVXPageSize> &a, const std::shared_ptr<MVXPageSize> &b) {
                         // Compared in order: region, region default, width, height. The default
                         // flag is negated because false sorts before true, which puts defaults
                         // first. A missing width or height counts as 0, and sizes with equal keys
                         // keep their incoming order because the sort is stable.
                         const auto key = [&regionRank](const MVXPageSize &size) {
                             return std::make_tuple(regionRank(size), !size.isRegionDefault().value_or(false),
                                                    size.width().value_or(0.0), size.height().value_or(0.0));
                         };
                         return key(*a) < key(*b);
                     });
    return sizes;
}
