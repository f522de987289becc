/*
 * Builds a printer model on a device handle and answers queries about its media, paper sources,
 * page sizes and setting choices. The constructor reads capabilities, media and page sizes once,
 * so the device has to be initialised before it runs; source and choice lists go back to the
 * handle on each call. mediaTypesFromDictionaries merges package entries with the device's media
 * and, although const, renames media in _knownMedia and adds derived ones, so its results depend
 * on earlier calls.
 */
#include "MVXPrinterModelCanon.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printers/support/MVXPrintersLog.h"

#include <QCollator>
#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

namespace {

// Ties a flag in the device's capability word to the model's own option bit, so that the two
// numberings are free to differ.
struct OptionBit
{
    quint32 capability;
    quint64 option;
};
constexpr OptionBit kOptionBits[] = {
    {0x4, MVXPrinterModel::PageInkDryingTime},
    {0x8, MVXPrinterModel::PathDelayTime},
    {0x100, MVXPrinterModel::RollPaperMargin},
    {0x200, MVXPrinterModel::CuttingAdjustment},
};

// The profile of a quality setting's one colour profile; none (logged) when
// it does not hold exactly one: that quality then keeps the media's own.
std::optional<QUrl> profileOfQualitySetting(const QVariantMap &setting)
{
    const QVariantList profiles = setting.value(QStringLiteral("color-profiles")).toList();
    if (profiles.size() != 1) {
        qCWarning(lcPrinters, "Expected exactly one color profile in %s",
                  qUtf8Printable(setting.value(QStringLiteral("name")).toString()));
        return std::nullopt;
    }
    const QVariant profile = profiles.first();
    // The entry is either a map holding the address under "url" or the address itself; toUrl
    // accepts a QUrl as well as a string.
    const QVariant url = profile.typeId() == QMetaType::QVariantMap ? profile.toMap().value(QStringLiteral("url")) : profile;
    return url.toUrl();
}

} // namespace

std::shared_ptr<MVXPrinterModelCanon> MVXPrinterModelCanon::initWithModelName(const QString &modelName,
                                                                              MVXCanonDatabase &database)
{
    const std::optional<QString> folder = database.databaseFile();
    if (!folder)
        return nullptr;
    std::shared_ptr<MVXCanonHandle> handle = MVXCanonHandle::initWithModelName(modelName, *folder);
    if (!handle || !handle->initializeDevice())
        return nullptr;
    // The model is responsible for the device from here: if it is rejected below for having no
    // media, dropping the pointer runs the destructor, which terminates the device. The
    // constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<MVXPrinterModelCanon> model(new MVXPrinterModelCanon(modelName, std::move(handle)));
    // A damaged model database still gives a handle whose every answer fails:
    // a printer without a single readable media cannot print, so it is left out.
    if (model->_knownMedia.isEmpty()) {
        qCWarning(lcPrinters, "Canon model %s has no readable media; it is not offered", qUtf8Printable(modelName));
        return nullptr;
    }
    return model;
}

MVXPrinterModelCanon::MVXPrinterModelCanon(const QString &modelName, std::shared_ptr<MVXCanonHandle> handle)
    : _modelName(modelName), _handle(std::move(handle))
{
    _mediaOptions = mediaOptionsForCapability(_handle->deviceCapabilities4Byte(MVXCanonHandle::MediaOptionFlags));
    _knownMedia = _handle->mediaTypes().value_or(QList<std::shared_ptr<MVXPrintMediaCanon>>());
    // The union over all media, cut to the low 16 bits, which is the range paperSources() walks.
    // Media with 0x1 and 0x6 together give 0x7.
    for (const std::shared_ptr<MVXPrintMediaCanon> &media : std::as_const(_knownMedia))
        _paperSourceBits |= quint16(media->paperSourceBits());
    // If this read fails the map stays empty, and sizesForPaperSource can then offer no size that
    // has a CPCA id.
    _pageSizes = _handle->pageSizes().value_or(QMap<quint16, MVXCanonHandle::PageSizeRecord>());
}

MVXPrinterModelCanon::~MVXPrinterModelCanon()
{
    // Terminates whichever handle is current, so one put in by setHandle is the one closed; a null
    // handle is skipped. Others may still hold the handle object, but its device is terminated.
    if (std::shared_ptr<MVXCanonHandle> device = handle())
        device->terminateDevice();
}

std::shared_ptr<MVXCanonHandle> MVXPrinterModelCanon::handle() const
{
    // The lock covers just the copying of the pointer; the caller's own share keeps the handle
    // alive if setHandle swaps it meanwhile.
    std::lock_guard lock(_handleGuard);
    return _handle;
}

void MVXPrinterModelCanon::setHandle(std::shared_ptr<MVXCanonHandle> handle)
{
    std::lock_guard lock(_handleGuard);
    _handle = std::move(handle);
}

quint64 MVXPrinterModelCanon::mediaOptionsForCapability(quint32 capability)
{
    // Bidirectional printing is granted whatever the device reports; the options in the table need
    // their flag. For example, 0x104 adds PageInkDryingTime and RollPaperMargin.
    quint64 mask = BidirectionalPrint;
    for (const OptionBit &bit : kOptionBits) {
        if (capability & bit.capability)
            mask |= bit.option;
    }
    return mask;
}

QVariantList MVXPrinterModelCanon::inkSets() const
{
    return {QVariantMap{{QStringLiteral("name"), QStringLiteral("Default")},
                        {QStringLiteral("descriptive-name"), QStringLiteral("Canon LUCIA EX")}}};
}

QList<std::shared_ptr<MVXPaperSource>> MVXPrinterModelCanon::paperSources() const
{
    const std::shared_ptr<MVXCanonHandle> device = handle();
    QList<std::shared_ptr<MVXPaperSource>> sources;
    // Each set bit becomes one source whose id is the bit's value, not its position: bits 0x5 give
    // ids 1 and 4. Without a handle the list stays empty.
    for (int i = 0; i < 16 && device; ++i) {
        if (_paperSourceBits & (1u << i))
            sources.append(MVXPaperSource::paperSourceWithIDContext(quint16(1u << i), *device));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so sources whose names compare equal stay in ascending bit order.
    std::stable_sort(sources.begin(), sources.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a->descriptiveName(), b->descriptiveName()) < 0;
    });
    return sources;
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinterModelCanon::mediaTypes() const
{
    return mediaTypesFromDictionaries(mediaPackagesIncludingCustom({}));
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinterModelCanon::specialMediaTypes() const
{
    QList<std::shared_ptr<MVXPrintMedia>> special;
    for (const std::shared_ptr<MVXPrintMediaCanon> &media : std::as_const(_knownMedia)) {
        if (media->isSpecial())
            special.append(media);
    }
    return special;
}

QList<std::shared_ptr<MVXPrintMedia>>
MVXPrinterModelCanon::mediaTypesFromDictionaries(const QVariantList &dictionaries) const
{
    // Runs parallel to _knownMedia: an index found here is used there, so both must grow together
    // and in the same order.
    QStringList names;
    for (const std::shared_ptr<MVXPrintMediaCanon> &media : std::as_const(_knownMedia))
        names.append(media->mediaType());
    QList<std::shared_ptr<MVXPrintMediaCanon>> result;
    for (const QVariant &entry : dictionaries) {
        const QVariantMap dictionary = entry.toMap();
        const QString descriptiveName = dictionary.value(QStringLiteral("descriptive-name")).toString();
        QString name = dictionary.value(QStringLiteral("media-type")).toString();
        std::shared_ptr<MVXPrintMediaCanon> media;
        bool derived = false;
        if (const qsizetype known = names.indexOf(name); known >= 0) {
            media = _knownMedia.at(known);
            // This is the shared object itself, so the new name shows wherever the media is
            // already held.
            media->setDescriptiveName(descriptiveName);
        } else {
            QString base = dictionary.value(QStringLiteral("base-type")).toString();
            // A base-type marks a package media derived from another, which keeps its media-type
            // as name. Without one the entry counts as custom and goes by its descriptive name;
            // with no inherited-from either it is skipped.
            const bool custom = base.isEmpty();
            if (custom) {
                base = dictionary.value(QStringLiteral("inherited-from")).toString();
                name = descriptiveName;
            }
            if (base.isEmpty())
                continue;
            // The base has to be known already, so order matters: if X is based on device media A
            // and Y on X, listing X first yields both, while Y first is skipped with the warning
            // unless an earlier call kept X.
            const qsizetype baseIndex = names.indexOf(base);
            if (baseIndex < 0) {
                qCWarning(lcPrinters, "Warning: '%s' is based on unknown media '%s'", qUtf8Printable(name),
                          qUtf8Printable(base));
                continue;
            }
            const std::shared_ptr<MVXPrintMediaCanon> &baseMedia = _knownMedia.at(baseIndex);
            media = std::static_pointer_cast<MVXPrintMediaCanon>(baseMedia->copyWithNameIsCustom(name, custom));
            // The copy brings no ICC profiles, so a derived media takes them from its base here; a
            // custom one starts without them.
            if (!custom) {
                media->setDescriptiveName(descriptiveName);
                media->setIccProfiles(baseMedia->iccProfiles());
            }
            media->setBaseMediaName(baseMedia->mediaType());
            derived = !custom;
        }
        // Compares by content, as derived and custom media are new objects. The first of equal
        // entries wins; a later one is left out before its profiles, options or group are applied.
        const bool listed = std::any_of(result.cbegin(), result.cend(),
                                        [&media](const auto &other) { return other->isEqual(*media); });
        if (listed)
            continue;
        if (dictionary.contains(QStringLiteral("quality-settings"))) {
            // Starts from the profiles the media already has and replaces by quality name:
            // {normal: A} with a setting high: B ends as both, and a setting without exactly one
            // profile leaves its entry as it was.
            QMap<QString, QUrl> profiles = media->iccProfiles();
            for (const QVariant &setting : dictionary.value(QStringLiteral("quality-settings")).toList()) {
                const QVariantMap quality = setting.toMap();
                if (const std::optional<QUrl> url = profileOfQualitySetting(quality))
                    profiles.insert(quality.value(QStringLiteral("name")).toString(), *url);
            }
            media->setIccProfiles(profiles);
        }
        if (dictionary.contains(QStringLiteral("media-options")))
            media->setMediaOptions(dictionary.value(QStringLiteral("media-options")).toMap());
        media->setGroupName(dictionary.value(QStringLiteral("group-name")).toString());
        result.append(media);
        // Kept for later entries and calls, where the name is found as known and no second copy is
        // made. Custom media stay out, so they are rebuilt each time.
        if (derived) {
            _knownMedia.append(media);
            names.append(media->mediaType());
        }
    }
    QList<std::shared_ptr<MVXPrintMedia>> listed(result.cbegin(), result.cend());
    return MVXPrintMedia::mediaSortedByName(listed);
}

QList<std::shared_ptr<MVXPageSize>>
MVXPrinterModelCanon::sizesForPaperSource(const MVXPaperSource &source,
                                          const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                          const QStringList &regions) const
{
    QList<std::shared_ptr<MVXPageSize>> sizes;
    for (const std::shared_ptr<MVXPageSize> &size : allPageSizes) {
        if (!size || !regions.contains(size->region()))
            continue;
        const std::optional<quint32> id = size->cpcaID();
        if (!id) {
            // A sheet size the maker gave no id to goes to the printer as a
            // custom size of its width and height, where the source takes it.
            if (!source.isRollBased() && source.allowsPageSize(*size))
                sizes.append(size);
            continue;
        }
        // Ids above 16 bits cannot be keys; the cast below would fold 0x10001 onto 1 and match
        // another size.
        if (*id > 0xFFFF)
            continue;
        const auto record = _pageSizes.constFind(quint16(*id));
        // The record's third word is tested as source bits: 0x3 takes a source with id 2 but not
        // one with id 4.
        if (record != _pageSizes.cend() && ((*record)[2] & source.paperSourceID(false)) != 0)
            sizes.append(size);
    }
    return sizes;
}

QVariantList MVXPrinterModelCanon::choices(quint64 maskBit, quint16 capability, const char *key,
                                           const QList<QPair<quint32, const char *>> &titles) const
{
    const std::shared_ptr<MVXCanonHandle> device = handle();
    if (!(_mediaOptions & maskBit) || !device)
        return {};
    // Stays 0 unless the call fills it, and then no choice is marked.
    quint32 defaults = 0;
    const quint32 supported = device->deviceCapabilities(capability, &defaults);
    QVariantList list;
    // The answer is a bit set: supported 6 and defaults 4 against titles 2, 4, 8 list the first
    // two and mark 4. Bits with no title here are dropped, and the order is that of the titles.
    for (const auto &[value, title] : titles) {
        if (!(supported & value))
            continue;
        QVariantMap choice{{QLatin1String(key), QCoreApplication::translate("MVXPrinterModelCanon", title)},
                           {QStringLiteral("value"), value}};
        if (defaults & value)
            choice.insert(QStringLiteral("Default"), true);
        list.append(choice);
    }
    return list;
}

QVariantList MVXPrinterModelCanon::pageInkDryingTimes() const
{
    // The numbers are capability bits, not durations, so 8 stands for one minute; changing one
    // ties its title to a different device bit.
    return choices(PageInkDryingTime, MVXCanonHandle::PageInkDryingTimes, "page-ink-drying-time",
                   {{2, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "None")},
                    {4, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "30 seconds")},
                    {8, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "1 minute")},
                    {16, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "3 minutes")},
                    {32, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "5 minutes")},
                    {64, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "10 minutes")},
                    {128, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "30 minutes")},
                    {256, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "60 minutes")}});
}

QVariantList MVXPrinterModelCanon::bandInkDryingTimes() const
{
    return choices(PathDelayTime, MVXCanonHandle::BandInkDryingTimes, "band-ink-drying-time",
                   {{2, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "None")},
                    {4, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "1 second")},
                    {8, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "3 seconds")},
                    {16, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "5 seconds")},
                    {32, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "7 seconds")},
                    {64, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "9 seconds")}});
}

QVariantList MVXPrinterModelCanon::rollPaperMargins() const
{
    return choices(RollPaperMargin, MVXCanonHandle::RollPaperMargins, "roll-paper-margin",
                   {{2, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "3 mm")},
                    {4, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "5 mm")},
                    {8, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "20 mm")}});
}

QVariantList MVXPrinterModelCanon::cuttingAdjustmentModes() const
{
    // As in the lists above, the option bit in the mask decides first; without it the device is
    // not asked.
    return choices(CuttingAdjustment, MVXCanonHandle::CuttingAdjustmentModes, "cutting-adjustment-mode",
                   {{2, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "Low Speed")},
                    {4, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "Normal Speed")},
                    {8, QT_TRANSLATE_NOOP("MVXPrinterModelCanon", "High Speed")}});
}
