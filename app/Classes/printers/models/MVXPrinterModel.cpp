#include "MVXPrinterModel.h"

#include "printers/models/MVXPrinterModelEpson.h"

std::shared_ptr<MVXPrinterModel> MVXPrinterModel::printerModelWithDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<MVXPrinterModelEpson>(dictionary);
}

void MVXPrinterModel::initEpsonInkType(int)
{
    _epsonInkType = 0;
}
