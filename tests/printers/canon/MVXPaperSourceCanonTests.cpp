/*
 * Checks what a Canon paper source reports when it is built from a source bit and an initialised
 * device handle. The first test sends a table of bits through the paper source factory, then
 * builds a roll source directly for its widths, page limits and borderless margins. The second
 * follows the margins of one source through dots, points and inches, and compares sources with
 * each other. Both take their data from the model folder fixture and initialise the handle before
 * a source is made from it.
 */
#include "printers/canon/MVXPaperSourceCanon.h"

#include "CanonModelFolder.h"
#include "layout/geometry/MVXPageSize.h"

#include <gtest/gtest.h>

TEST(MVXPaperSourceCanon, SourcesOfTheModelDatabase)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto handle = MVXCanonHandle::initWithModelName(CanonModelFolder::Model6400, folder.databaseFolder());
    ASSERT_TRUE(handle && handle->initializeDevice());

    struct Case
    {
        quint16 bit;
        const char *name;
        const char *displayName;
        bool roll;
        bool borderless;
        int rollWidths;
        MVXMargins millimetres; // top, left, bottom, right
    };
    // Some bits have a name but no margins of their own, such as 0x0008 and 0x2000; they must
    // report default margins rather than fail.
    const Case cases[] = {
        {0x0001, "Unknown", "Unknown", false, false, 0, {}},
        {0x0002, "SheetCassette", "Cut Sheet (Cassette 1)", false, false, 0, {3.0, 3.0, 5.0, 3.0}},
        {0x0004, "SheetCassette2", "Cut Sheet (Cassette 2)", false, false, 0, {3.5, 3.5, 5.5, 3.5}},
        {0x0008, "SheetCassette3", "Cut Sheet (Cassette 3)", false, false, 0, {}},
        {0x0080, "SheetManualTop", "Cut Sheet (Manually Top)", false, false, 0, {}},
        {0x0200, "Roll", "Roll", true, true, 3, {3.0, 3.0, 0.0, 0.0}},
        {0x0400, "Roll", "Roll", true, true, 3, {3.1, 3.1, 0.0, 0.0}},
        {0x2000, "SheetManualFront", "Cut Sheet (Manually Front)", false, false, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bit);
        // Made as the models make them: by the paper sources' factory.
        const std::shared_ptr<MVXPaperSource> made = MVXPaperSource::paperSourceWithIDContext(c.bit, *handle);
        // The factory returns the base type, so the cast proves that it chose the Canon class. A
        // null result stops the test here too, before it is dereferenced below.
        ASSERT_TRUE(dynamic_cast<const MVXPaperSourceCanon *>(made.get()));
        const MVXPaperSource &source = *made;
        EXPECT_EQ(source.name(), c.name);
        EXPECT_EQ(source.descriptiveName(), c.displayName);
        EXPECT_EQ(source.isRollBased(), c.roll);
        // A cutter is expected exactly where the source is a roll, so one column serves both
        // checks.
        EXPECT_EQ(source.hasCutter(), c.roll);
        EXPECT_EQ(source.allowsBorderless(), c.borderless);
        EXPECT_EQ(source.allowedRollWidths(false).size(), c.rollWidths);
        EXPECT_EQ(source.paperSourceID(true), c.bit);
        EXPECT_EQ(source.marginMillimeters(false), c.millimetres);
        EXPECT_EQ(source.marginExtentsPoints(false), MVXMargins{});
    }

    const MVXPaperSourceCanon roll(0x0200, *handle);
    // The argument narrows the list: the same source gives three widths with false and two with
    // true.
    EXPECT_EQ(roll.allowedRollWidths(true).size(), 2);
    EXPECT_EQ(roll.minimumPageSizeMM(), QSizeF(254.0, 100.0));
    EXPECT_EQ(roll.maximumPageSizeMM(), QSizeF(609.6, 18000.0));
    // Borderless margins: left, right, top, bottom = 0, 0, 0, 5 tenths.
    EXPECT_EQ(roll.marginMillimeters(true), (MVXMargins{0.0, 0.0, 0.5, 0.0}));
    // A roll never fits a bounded maximum height.
    EXPECT_FALSE(roll.allowsPageSize(*MVXPageSize::initWithRollWidthCustom(431.8, false)));
    // 300 mm lies between 254 and 609.6, and 400 mm between 100 and 18000, so both sides are
    // within the roll's limits.
    EXPECT_TRUE(roll.allowsPageSize(*MVXPageSize::initWithCustomSize({300.0, 400.0})));
}

TEST(MVXPaperSourceCanon, MarginsInDotsAreTruncated)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto handle = MVXCanonHandle::initWithModelName(CanonModelFolder::Model6400, folder.databaseFolder());
    ASSERT_TRUE(handle && handle->initializeDevice());
    // Source 4: left 35, right 35, top 35, bottom 55 tenths.
    const MVXPaperSourceCanon source(4, *handle);
    // 3.5 mm at 600 dpi is 82.68 dots: 82; 5.5 mm at 300 dpi is 64.96: 64.
    EXPECT_EQ(source.marginDots(QSize(600, 300), false), (MVXDotMargins{41, 82, 64, 82}));
    // Points keep their fraction, unlike dots: 3.5 * 72 / 25.4 is about 9.92, hence the comparison
    // with a tolerance.
    const MVXMargins points = source.marginPoints(false);
    EXPECT_NEAR(points.left, 3.5 * 72.0 / 25.4, 1e-9);
    EXPECT_NEAR(source.marginInches(false).bottom, 5.5 / 25.4, 1e-12);

    // Two sources built separately from the same bit and handle must be equal and hash alike;
    // equal values with different hashes would get lost in a hash container.
    const MVXPaperSourceCanon same(4, *handle);
    const MVXPaperSourceCanon other(2, *handle);
    EXPECT_TRUE(source == same);
    EXPECT_EQ(source.hash(), same.hash());
    EXPECT_FALSE(source == other);
}
