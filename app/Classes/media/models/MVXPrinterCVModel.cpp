#include "media/models/MVXPrinterCVModel.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterPicture.h"

namespace {

// Twice a tile's picture area, so that the picture stays sharp on a
// high-density screen; the tile fits it into its area.
constexpr QSize kPictureSize{176, 184};

} // namespace

MVXPrinterCVModel::MVXPrinterCVModel(std::shared_ptr<MVXPrinter> printer)
    : _printer(std::move(printer)), _title(_printer->printerDescription()), _epsonInkType(_printer->epsonInkType())
{
    // A model the application has no picture of is still shown as a printer,
    // not as an empty tile.
    setThumbnail(MVXPrinterPicture::forPrinter(*_printer, kPictureSize));
}
