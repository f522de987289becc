#include "printing/canon/MVXCPCAPrintEncoder.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXPrinterModelCanon.h"

#include "CanonPrintFixtures.h"

#include <gtest/gtest.h>

// Only a roll page size without CPCA id is laid out by the pages' extents and
// cut into segments (whose number the receiver counts: page count 0); sheets
// and roll sizes the printer knows by id print whole pages.
TEST(MVXCPCAPrintEncoder, OnlyRollPagesOfTheirOwnLengthAreCut)
{
    canontest::CpcaTestModel cpca;
    ASSERT_TRUE(cpca.isValid());
    const auto a4 = [] {
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
            {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}}));
    };
    const struct
    {
        const char *name;
        quint16 source;
        std::shared_ptr<MVXPageSize> pageSize;
        bool automaticCuts;
        bool cut;
        quint64 pageCount; // of 3 pages
    } cases[] = {
        {"sheet", 2, a4(), true, false, 3},
        {"roll size with a CPCA id", 512, a4(), true, false, 3},
        {"roll of its own length", 512, MVXPageSize::initWithRollWidthCustom(431.8, false), true, true, 0},
        {"roll without automatic cuts", 512, MVXPageSize::initWithRollWidthCustom(431.8, false), false, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanonPrintSettings s;
        s.handle = cpca.model()->handle();
        s.media = cpca.plainPaper();
        s.quality = cpca.plainPaper()->qualitySettingForName("Normal");
        s.paperSource = std::make_shared<MVXPaperSourceCanon>(c.source, *s.handle);
        s.pageSize = c.pageSize;
        s.autoCut = 1;
        s.hasAutomaticCuts = c.automaticCuts;
        const auto encoder = MVXCPCAPrintEncoder::create(s);
        ASSERT_TRUE(encoder.ok()) << qPrintable(encoder.error().toString());
        EXPECT_EQ((*encoder)->usesPageExtentsAndCuts(), c.cut);
        EXPECT_EQ((*encoder)->progressPageCount(3), c.pageCount);
    }
}
