/*
 * Describes a printer model from one printer definition dictionary: many answers are plain lookups
 * by key, others are sorted or filtered on the way. The larger part turns media dictionaries into
 * media objects. mediaTypes() gathers the dictionaries of the support folders, and
 * mediaTypesFromDictionaries() builds the media, laying a custom one over its base with
 * mergedOverBase(), dropping repeats and sorting by name. Media and paper sources are built anew
 * on each call, so a caller that needs the same objects again has to keep the list.
 */
#include "MVXPrinterModelEpson.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/support/MVXPrintersLog.h"

#include <QCollator>

namespace {

// Shared by the sorts of paper sources and ink sets, so both follow the same locale order
// regardless of case.
QCollator caseInsensitiveCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// A missing key, or an entry that is not a map, gives an empty string, so such entries sort as
// unnamed ones.
QString text(const QVariant &entry, const char *key)
{
    return entry.toMap().value(QLatin1String(key)).toString();
}

// The capability texts of the media-option bits, bit 0 first.
constexpr const char *kMediaOptionCapabilities[] = {
    "MediaOptions:BidirectionalPrint",       "Epson:MediaOptions:Duty",
    "Epson:MediaOptions:FeedingOffset",      "Epson:MediaOptions:PathDelayTime",
    "Epson:MediaOptions:PaperThickness",     "Epson:MediaOptions:VacuumIntensity",
    "Epson:MediaOptions:PlatenGapMode",      "Epson:MediaOptions:RollTensionMode",
    "Epson:MediaOptions:NTimesOverprint",    "Epson:MediaOptions:CuttingAdjustment",
    "Epson:MediaOptions:FeedRollerType",     "Canon:MediaOptions:PageInkDryingTime",
    "Canon:MediaOptions:RollPaperMargin",
};

// A custom media over its base: the custom names and options, and the base's
// qualities that the custom media gives colour profiles, with those profiles.
QVariantMap mergedOverBase(const QVariantMap &custom, QVariantMap merged)
{
    // Only these keys can replace the base's values. Others, such as "media-type" and
    // "group-name", stay the base's even when the custom media has them.
    for (const char *key : {"descriptive-name", "inherited-from", "media-options"}) {
        if (custom.contains(QLatin1String(key)))
            merged.insert(QLatin1String(key), custom.value(QLatin1String(key)));
    }
    const QVariantList baseQualities = merged.value(QStringLiteral("quality-settings")).toList();
    QVariantList qualities;
    // Walks the custom qualities, so the result follows their order. With a base of "Draft",
    // "Normal", "High" and custom profiles for "high" and "normal", the list becomes "High",
    // "Normal", and "Draft" is gone.
    for (const QVariant &entry : custom.value(QStringLiteral("quality-settings")).toList()) {
        const QVariantMap quality = entry.toMap();
        const QVariant profiles = quality.value(QStringLiteral("color-profiles"));
        if (!profiles.isValid())
            continue;
        for (const QVariant &baseEntry : baseQualities) {
            QVariantMap base = baseEntry.toMap();
            // The program writes "draft", "normal" and "high"; definitions name them in any case.
            if (base.value(QStringLiteral("name")).toString().compare(quality.value(QStringLiteral("name")).toString(),
                                                                      Qt::CaseInsensitive) == 0) {
                // Only the profiles come from the custom quality; the name keeps the base's
                // spelling, and its other fields stay.
                base.insert(QStringLiteral("color-profiles"), profiles);
                qualities.append(base);
                break;
            }
        }
    }
    // Written even when empty: a custom media without any profiles ends up with no qualities, not
    // with all of the base's.
    merged.insert(QStringLiteral("quality-settings"), qualities);
    return merged;
}

} // namespace

MVXPrinterModelEpson::MVXPrinterModelEpson(const QVariantMap &dictionary) : _dictionary(dictionary)
{
    QString model = _dictionary.value(QStringLiteral("model")).toString();
    if (model.contains(MVXPrinterModel::VioletSuffix, Qt::CaseInsensitive)) {
        model.chop(MVXPrinterModel::VioletSuffix.size());
        // "X1 Vio" is stored as "X1", so model() no longer shows the variant. The ink type keeps
        // the difference, and mediaPackagesIncludingCustom() uses it to choose among the custom
        // packages.
        _dictionary.insert(QStringLiteral("model"), model);
        setEpsonInkType(MVXPrinterCatalog::VioletInk);
    }
}

QString MVXPrinterModelEpson::manufacturer() const
{
    return _dictionary.value(QStringLiteral("manufacturer")).toString();
}

QString MVXPrinterModelEpson::model() const
{
    return _dictionary.value(QStringLiteral("model")).toString();
}

QList<std::shared_ptr<MVXPaperSource>> MVXPrinterModelEpson::paperSources() const
{
    QVariantList entries = _dictionary.value(QStringLiteral("paper-sources")).toList();
    const QCollator collator = caseInsensitiveCollator();
    // Sorts a copy, leaving the dictionary as it is. Being stable, it keeps the definition's order
    // for sources with equal names.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const QVariant &a, const QVariant &b) {
        return collator.compare(text(a, "descriptive-name"), text(b, "descriptive-name")) < 0;
    });
    QList<std::shared_ptr<MVXPaperSource>> sources;
    for (const QVariant &entry : std::as_const(entries))
        sources.append(MVXPaperSource::paperSourceWithDictionary(entry.toMap()));
    return sources;
}

QVariantList MVXPrinterModelEpson::inkSets() const
{
    QVariantList inkSets = _dictionary.value(QStringLiteral("ink-sets")).toList();
    const QCollator collator = caseInsensitiveCollator();
    std::stable_sort(inkSets.begin(), inkSets.end(), [&collator](const QVariant &a, const QVariant &b) {
        const QString nameA = text(a, "name");
        const QString nameB = text(b, "name");
        const bool defaultA = nameA == u"Default";
        const bool defaultB = nameB == u"Default";
        // When just one of the two is "Default" it goes first, whatever the collator would say:
        // "Default", "Art", "Matte".
        if (defaultA != defaultB)
            return defaultA;
        // Here both or neither are "Default". For both, the name decides nothing, so the
        // descriptive name does.
        const int byName = defaultA ? 0 : collator.compare(nameA, nameB);
        if (byName != 0)
            return byName < 0;
        return collator.compare(text(a, "descriptive-name"), text(b, "descriptive-name")) < 0;
    });
    return inkSets;
}

QList<std::shared_ptr<MVXPageSize>>
MVXPrinterModelEpson::sizesForPaperSource(const MVXPaperSource &source,
                                          const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                          const QStringList &regions) const
{
    // Compared exactly, case included. For any other manufacturer, a size without a page ID is
    // left out below.
    const bool canon = manufacturer() == u"CANON";
    QList<std::shared_ptr<MVXPageSize>> sizes;
    for (const std::shared_ptr<MVXPageSize> &size : allPageSizes) {
        // The null test has to come first, as the other two use the size. An empty `regions` lets
        // no size through.
        if (!size || !regions.contains(size->region()) || !source.allowsPageSize(*size))
            continue;
        if (canon || size->pageID().has_value())
            sizes.append(size);
    }
    return sizes;
}

QVariantMap MVXPrinterModelEpson::prooferOptions() const
{
    return _dictionary.value(QStringLiteral("spectroproofer")).toMap();
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrinterModelEpson::mediaTypes() const
{
    // Without an "xi:include" entry the name is empty, and only the media packages are read.
    const QString include =
        _dictionary.value(QStringLiteral("xi:include")).toMap().value(QStringLiteral("href")).toString();
    return mediaTypesFromDictionaries(mediaPackagesIncludingCustom(include));
}

QList<std::shared_ptr<MVXPrintMedia>>
MVXPrinterModelEpson::mediaTypesFromDictionaries(const QVariantList &dictionaries) const
{
    const QString kMediaType = QStringLiteral("media-type");
    QList<std::shared_ptr<MVXPrintMediaEpson>> built;
    // Compares whole dictionaries, after merging. This removes the custom packages that
    // mediaPackagesIncludingCustom() repeats for each later folder, while media that share a name
    // but differ in any value both stay.
    const auto append = [&built](std::shared_ptr<MVXPrintMediaEpson> media) {
        if (std::none_of(built.cbegin(), built.cend(), [&media](const auto &other) { return *other == *media; }))
            built.append(std::move(media));
    };
    for (const QVariant &entry : dictionaries) {
        const QVariantMap dictionary = entry.toMap();
        const QVariant inheritedFrom = dictionary.value(QStringLiteral("inherited-from"));
        if (inheritedFrom.isValid()) {
            // Searches the whole input and not `built`, so a base may come later in the list, or
            // be a not-recommended media that is itself not offered. When several entries have the
            // type, the first one wins.
            const auto base = std::find_if(dictionaries.cbegin(), dictionaries.cend(), [&](const QVariant &other) {
                const QVariant type = other.toMap().value(kMediaType);
                return type.isValid() && type.toString() == inheritedFrom.toString();
            });
            if (base == dictionaries.cend()) {
                qCWarning(lcPrinters, "Warning: '%s' inherits from unknown media '%s'",
                          qPrintable(dictionary.value(QStringLiteral("descriptive-name")).toString()),
                          qPrintable(inheritedFrom.toString()));
                // Without a base there is nothing to merge over, so this media is left out and the
                // rest still load.
                continue;
            }
            // The `true` makes the media custom, so its vendor reads "Custom" whatever its name.
            // The base's type is noted separately on the next line, because mediaType() will
            // answer this media's own name.
            auto media = std::make_shared<MVXPrintMediaEpson>(mergedOverBase(dictionary, base->toMap()), true);
            media->setBaseMediaName(inheritedFrom.toString());
            append(std::move(media));
        } else if (!dictionary.value(QStringLiteral("not-recommended")).toBool()) {
            // Reached when "not-recommended" is absent or converts to false; for text, that means
            // "false", "0" or an empty string.
            append(std::make_shared<MVXPrintMediaEpson>(dictionary));
        }
    }
    return MVXPrintMedia::mediaSortedByName({built.cbegin(), built.cend()});
}

quint64 MVXPrinterModelEpson::mediaOptions() const
{
    const QStringList capabilities = _dictionary.value(QStringLiteral("capabilities")).toStringList();
    quint64 mask = 0;
    // Entry n of the table stands for bit n, so the table and the MediaOption enum must keep the
    // same order. Capabilities for Duty (bit 1) and PaperThickness (bit 4) give 0x2 | 0x10 = 0x12.
    for (size_t bit = 0; bit < std::size(kMediaOptionCapabilities); ++bit) {
        if (capabilities.contains(QLatin1String(kMediaOptionCapabilities[bit])))
            mask |= quint64(1) << bit;
    }
    return mask;
}

QVariantList MVXPrinterModelEpson::platenGapModes() const
{
    // Passed on in the definition's order, unlike the ink sets; a missing key gives an empty list.
    // The three methods that follow work the same way.
    return _dictionary.value(QStringLiteral("platen-gap-modes")).toList();
}

QVariantList MVXPrinterModelEpson::rollTensionModes() const
{
    return _dictionary.value(QStringLiteral("roll-tension-modes")).toList();
}

QVariantList MVXPrinterModelEpson::feedRollerTypes() const
{
    return _dictionary.value(QStringLiteral("feed-roller-types")).toList();
}

QVariantList MVXPrinterModelEpson::cuttingAdjustmentModes() const
{
    return _dictionary.value(QStringLiteral("cutting-adjustment-modes")).toList();
}

QString MVXPrinterModelEpson::workflowType() const
{
    return _dictionary.value(QStringLiteral("color-workflow-type")).toString();
}

QVariantMap MVXPrinterModelEpson::htmConfig() const
{
    // The first module that meets both conditions wins, and both texts are compared with case.
    // With no such module, or no "htm-config" at all, the result is an empty map.
    for (const QVariant &entry : _dictionary.value(QStringLiteral("htm-config")).toList()) {
        const QVariantMap module = entry.toMap();
        if (module.value(QStringLiteral("color")).toString() == u"rgb" &&
            module.value(QStringLiteral("platform")).toString() == u"mac")
            return module;
    }
    return {};
}

QVariantMap MVXPrinterModelEpson::htmOptions() const
{
    // Read independently of the module htmConfig() picks; empty when the definition has no
    // "options".
    return _dictionary.value(QStringLiteral("options")).toMap();
}
