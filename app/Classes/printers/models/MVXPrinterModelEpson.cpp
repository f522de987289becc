#include "MVXPrinterModelEpson.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/papersources/MVXPaperSource.h"

#include <QCollator>

namespace {

const QString kVioletSuffix = QStringLiteral(" Vio");

QCollator caseInsensitiveCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString text(const QVariant &entry, const char *key)
{
    return entry.toMap().value(QLatin1String(key)).toString();
}

} // namespace

MVXPrinterModelEpson::MVXPrinterModelEpson(const QVariantMap &dictionary) : _dictionary(dictionary)
{
    QString model = _dictionary.value(QStringLiteral("model")).toString();
    if (model.contains(kVioletSuffix, Qt::CaseInsensitive)) {
        model.chop(kVioletSuffix.size());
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
        if (defaultA != defaultB)
            return defaultA;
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
    const bool canon = manufacturer() == u"CANON";
    QList<std::shared_ptr<MVXPageSize>> sizes;
    for (const std::shared_ptr<MVXPageSize> &size : allPageSizes) {
        if (!size || !regions.contains(size->region()) || !source.allowsPageSize(*size))
            continue;
        if (canon ? !size->ivecPageSizeDict().isEmpty() : size->pageID().has_value())
            sizes.append(size);
    }
    return sizes;
}

QVariantMap MVXPrinterModelEpson::prooferOptions() const
{
    return _dictionary.value(QStringLiteral("spectroproofer")).toMap();
}
