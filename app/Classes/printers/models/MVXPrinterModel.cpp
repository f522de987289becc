#include "MVXPrinterModel.h"

#include "printers/media/MVXMediaFileParser.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/support/MVXSupportDirectories.h"

std::shared_ptr<MVXPrinterModel> MVXPrinterModel::printerModelWithDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<MVXPrinterModelEpson>(dictionary);
}

void MVXPrinterModel::initEpsonInkType(int)
{
    _epsonInkType = 0;
}

QVariantList MVXPrinterModel::mediaPackagesIncludingCustom(const QString &includeFile) const
{
    QVariantList result;
    for (const QString &support : MVXSupportDirectories::all()) {
        if (!includeFile.isEmpty())
            result.append(MVXMediaFileParser::parseMediaXMLFileAtURL(includeFile, support));
    }
    return result;
}
