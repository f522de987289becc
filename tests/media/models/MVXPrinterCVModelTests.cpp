#include "media/models/MVXPrinterCVModel.h"

#include "printers/manager/MVXPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(MVXPrinterCVModel, TileShowsThePrintersDescriptionAndInkType)
{
    auto printer = std::make_shared<MVXPrinter>("SC-P5000 Series", "EPSON", "Photo Black", "Studio <b>P5000</b>",
                                                "192.0.2.5", 2);
    const MVXPrinterCVModel tile(printer);
    EXPECT_EQ(tile.title(), "Studio <b>P5000</b>");
    EXPECT_EQ(tile.printer(), printer);
    EXPECT_EQ(tile.epsonInkType(), 2);
    EXPECT_EQ(tile.thumbnail().size(), printer->thumbnailImage().size());
}

} // namespace
