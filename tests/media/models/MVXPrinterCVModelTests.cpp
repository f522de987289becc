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
    // The application has no picture of this model: the tile shows a drawn
    // printer that fits its picture area, not nothing.
    ASSERT_TRUE(printer->thumbnailImage().isNull());
    const QImage picture = tile.thumbnail();
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), 2 * 88);
    EXPECT_LE(picture.height(), 2 * 92);
    EXPECT_GT(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 0) << "the printer's body";
}

} // namespace
