#include "media/models/MVXPrinterCVModel.h"

#include "printers/manager/MVXPrinter.h"

MVXPrinterCVModel::MVXPrinterCVModel(std::shared_ptr<MVXPrinter> printer)
    : _printer(std::move(printer)), _title(_printer->printerDescription()), _epsonInkType(_printer->epsonInkType())
{
    setThumbnail(_printer->thumbnailImage());
}
