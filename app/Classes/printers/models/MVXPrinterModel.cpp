#include "MVXPrinterModel.h"

#include "media/packages/MVXMediaPackage.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/media/MVXMediaFileParser.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QDir>
#include <QFileInfo>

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
    const bool violetInk = _epsonInkType == MVXPrinterCatalog::VioletInk;
    QVariantList result;
    // The custom packages found so far: they follow the standard ones of
    // every folder from theirs on (the media list drops the repeats).
    QVariantList custom;
    for (const QString &support : MVXSupportDirectories::all()) {
        const QDir printMedia(QDir(support).filePath(MVXSupportDirectories::PrintMedia));
        // Hidden entries are left out; sorted by name, so the order does not
        // depend on the file system.
        for (const QString &name : printMedia.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            if (QFileInfo(name).suffix().compare(QLatin1String("mediapkg"), Qt::CaseInsensitive) != 0)
                continue;
            MVXMediaPackage package(printMedia.filePath(name));
            if (!package.isCompatibleWithPrinter(*this))
                continue;
            if (!MVXMediaPackage::isCustomPackageName(name))
                result.append(package.mediaDicts());
            else if (name.contains(QLatin1String("_Vio"), Qt::CaseInsensitive) == violetInk)
                custom.append(package.mediaDicts());
        }
        result.append(custom);
        if (!includeFile.isEmpty())
            result.append(MVXMediaFileParser::parseMediaXMLFileAtURL(includeFile, support));
    }
    return result;
}

std::shared_ptr<MVXPrinterModel> MVXPrinterModel::printerModelWithName(const QString &modelName)
{
    return MVXPrinterModelCanon::initWithModelName(modelName, MVXCanonDatabase::sharedDatabase());
}
