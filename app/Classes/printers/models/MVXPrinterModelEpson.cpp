#include "MVXPrinterModelEpson.h"

#include "printers/catalogue/MVXPrinterCatalog.h"

namespace {

const QString kVioletSuffix = QStringLiteral(" Vio");

} // namespace

MVXPrinterModelEpson::MVXPrinterModelEpson(const QVariantMap &dictionary) : _dictionary(dictionary)
{
    QString model = _dictionary.value(QStringLiteral("model")).toString();
    if (model.endsWith(kVioletSuffix)) {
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

QVariantList MVXPrinterModelEpson::inkSets() const
{
    return _dictionary.value(QStringLiteral("ink-sets")).toList();
}
