/*
 * Checks which widths and heights a paper source refuses and how the message words the limit.
 * Values and limits are compared in the same unit, and the unit's name is only put into the text.
 * The numbers are written in the default locale, which the test therefore sets itself.
 */
#include "printpanel/menus/MVXCustomSizeLimits.h"

#include <QLocale>

#include <gtest/gtest.h>

// Limits of a source taking 8.9 to 43.2 cm wide and 12.7 to 1500 cm long,
// in centimetres and in inches.
TEST(MVXCustomSizeLimits, RefusedValuesSayTheLimit)
{
    // The default locale belongs to the whole process. It is kept here and put back at the end, or
    // later tests would format numbers the German way.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const MVXCustomSizeLimits cm{8.9, 43.2, 12.7, 1500};
    // The messages round to one decimal and drop a zero: 43.2 / 2.54 is about 17.008 and reads
    // "17", 1500 / 2.54 is about 590.55 and reads "590.6".
    const MVXCustomSizeLimits in{8.9 / 2.54, 43.2 / 2.54, 12.7 / 2.54, 1500 / 2.54};
    struct Case
    {
        const char *name;
        const MVXCustomSizeLimits &limits;
        bool height;
        // Used for widths only. A roll's message names the width alone, a sheet's names both sides
        // whichever one was refused.
        bool roll;
        std::optional<double> value;
        const char *unit;
        const char *expected; // nullptr: accepted
    };
    // The limits themselves are accepted, as 8.9 shows, and a missing value is answered like one
    // that is too small.
    const Case cases[] = {
        {"a width within", cm, false, false, 21.0, "cm", nullptr},
        {"the smallest width", cm, false, false, 8.9, "cm", nullptr},
        {"a width below", cm, false, false, 8.8, "cm", "The minimum page size for this paper source is 8.9 x 12.7 cm."},
        {"a missing width", cm, false, false, std::nullopt, "cm",
         "The minimum page size for this paper source is 8.9 x 12.7 cm."},
        {"a roll width below", cm, false, true, 2.0, "cm", "The minimum roll width for this paper source is 8.9 cm."},
        {"a roll width above", in, false, true, 20.0, "in", "The maximum roll width for this paper source is 17 in."},
        {"a width above", in, false, false, 20.0, "in",
         "The maximum page size for this paper source is 17 x 590.6 in."},
        {"a missing height", cm, true, false, std::nullopt, "cm",
         "The minimum page size for this paper source is 8.9 x 12.7 cm."},
        {"a height above", cm, true, false, 1500.5, "cm",
         "The maximum page size for this paper source is 43.2 x 1,500 cm."},
        {"a height within, in inches", in, true, false, 11.0, "in", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString unit = QString::fromUtf8(c.unit);
        const std::optional<QString> error =
            c.height ? c.limits.heightError(c.value, unit) : c.limits.widthError(c.value, c.roll, unit);
        if (c.expected)
            EXPECT_EQ(error, std::optional<QString>(QString::fromUtf8(c.expected)));
        else
            EXPECT_EQ(error, std::nullopt);
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // German groups with a point and separates decimals with a comma: 1500.04 rounds to 1500.0 and
    // reads "1.500".
    EXPECT_EQ(MVXCustomSizeLimits::formattedSizeComponent(1500.04), QStringLiteral("1.500"));
    EXPECT_EQ(MVXCustomSizeLimits::formattedSizeComponent(8.94), QStringLiteral("8,9"));
    QLocale::setDefault(saved);
}
