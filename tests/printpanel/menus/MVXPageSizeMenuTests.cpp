/*
 * Checks the entries of the page size menu and the search for the entry that fits a page. Sizes
 * are created in millimetres, while the search takes points, so the cases convert between the two.
 * A page on a roll has an infinite height, and only its width counts there. The search gives an
 * index together with a flag that says whether the entry really matches or is only the nearest
 * choice.
 */
#include "printpanel/menus/MVXPageSizeMenu.h"

#include "layout/geometry/MVXPageSize.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// There are 72 points to an inch of 25.4 mm, so 100 mm is about 283.46 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

std::shared_ptr<MVXPageSize> sheet(const char *name, double widthMm, double heightMm, const char *region)
{
    return MVXPageSize::initWithDictionary({{"name", name}, {"width", widthMm}, {"height", heightMm}, {"region", region}});
}

std::shared_ptr<MVXPageSize> roll(double widthMm)
{
    return MVXPageSize::initWithRollWidthCustom(widthMm, false);
}

// The menu as lines: "---" for a separator, "[title]" for the custom entry.
QStringList lines(const MVXPageSizeMenu &menu)
{
    QStringList result;
    for (const MVXPageSizeMenu::Entry &entry : menu.entries()) {
        switch (entry.kind) {
        case MVXPageSizeMenu::Entry::Kind::Separator:
            result.append(QStringLiteral("---"));
            break;
        case MVXPageSizeMenu::Entry::Kind::Custom:
            result.append(QStringLiteral("[") + entry.title + QStringLiteral("]"));
            break;
        case MVXPageSizeMenu::Entry::Kind::Size:
            result.append(entry.title);
            break;
        }
    }
    return result;
}

// A length as the document stores it.
double stored(double points)
{
    // The trip through float loses digits: at 3118 points, about 1100 mm, it can shift a value by
    // some 0.00012 points. The search has to allow for this, or a large page would not find its
    // own entry again.
    return double(float(points));
}

} // namespace

TEST(MVXPageSizeMenu, EntriesSeparatorsAndCaptions)
{
    const QList<std::shared_ptr<MVXPageSize>> sheets{sheet("A4", 210, 297, "international"),
                                                     sheet("A3", 297, 420, "international"),
                                                     sheet("Letter", 215.9, 279.4, "us")};
    const QList<std::shared_ptr<MVXPageSize>> rolls{roll(254), roll(431.8)};
    struct Case
    {
        const char *name;
        QList<std::shared_ptr<MVXPageSize>> sizes;
        bool roll;
        bool borderless;
        QStringList expected;
    };
    // A separator stands where the region changes and before the custom entry, but not when that
    // entry is alone. Borderless printing drops the custom entry and its separator, which can
    // leave the menu empty.
    const Case cases[] = {
        {"regions apart, the custom entry last", sheets, false, false,
         {"A4", "A3", "---", "Letter", "---", "[Custom Size]"}},
        {"borderless: no custom entry", sheets, false, true, {"A4", "A3", "---", "Letter"}},
        {"roll widths", rolls, true, false, {"25.40 cm (10.00 in)", "43.18 cm (17.00 in)", "---", "[Custom Width]"}},
        {"no sizes: the custom entry alone", {}, false, false, {"[Custom Size]"}},
        {"no sizes while borderless: nothing", {}, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXPageSizeMenu menu = MVXPageSizeMenu::build(c.sizes, c.roll, c.borderless, nullptr);
        EXPECT_EQ(lines(menu), c.expected);
        EXPECT_EQ(menu.caption(), c.roll ? QStringLiteral("Roll Width:") : QStringLiteral("Paper Size:"));
        // The custom entry is the last one if present: with no sizes it has index 0, with the
        // three sheets 5. Without it the index is -1.
        EXPECT_EQ(menu.customIndex(), c.borderless ? -1 : menu.entries().size() - 1);
    }
}

TEST(MVXPageSizeMenu, FindsTheEntryForASize)
{
    const std::shared_ptr<MVXPageSize> custom = MVXPageSize::initWithCustomSize(QSizeF(100, 150));
    // Separators count as entries: A4 is 0, Big 1, Letter 3 and the custom entry 5, with
    // separators at 2 and 4. In the borderless menu below, Letter is 2.
    const MVXPageSizeMenu sheets = MVXPageSizeMenu::build(
        {sheet("A4", 210, 297, "international"), sheet("Big", 750, 1100, "international"),
         sheet("Letter", 215.9, 279.4, "us")},
        false, false, custom);
    const MVXPageSizeMenu sheetsBorderless = MVXPageSizeMenu::build(
        {sheet("A4", 210, 297, "international"), sheet("Letter", 215.9, 279.4, "us")}, false, true, nullptr);
    const MVXPageSizeMenu rolls =
        MVXPageSizeMenu::build({roll(50), roll(100), roll(150), roll(1100)}, true, true, nullptr);
    const MVXPageSizeMenu narrowRolls = MVXPageSizeMenu::build({roll(50), roll(70)}, true, true, nullptr);
    // The rolls take 0 and 1, the separator 2 and the custom width 3. The custom width is made
    // with true, unlike the listed rolls.
    const MVXPageSizeMenu rollsWithCustom = MVXPageSizeMenu::build(
        {roll(50), roll(100)}, true, false, MVXPageSize::initWithRollWidthCustom(80, true));

    struct Case
    {
        const char *name;
        // The last case binds this reference to a temporary menu. It lives as long as the array
        // only because the cases are initialised as aggregates with braces; giving Case a
        // constructor would leave the reference dangling.
        const MVXPageSizeMenu &menu;
        QSizeF points;
        bool allowCustom;
        qsizetype expected;
        bool exact;
    };
    // Without a match the custom entry is taken if allowed, else the last sheet or the first wider
    // roll. 210.5 points are about 74.3 mm, so among 50, 100, 150 and 1100 mm the 100 mm roll at
    // index 1 is chosen; with rolls up to 70 mm only, it is the last one. A roll page among sheets
    // gives the first entry even when custom sizes are allowed.
    const Case cases[] = {
        {"A4 within a ten-thousandth of a point", sheets, {595.2756, 841.8898}, true, 0, true},
        {"750 x 1100 mm as the document stores it",
         sheets, {stored(750 * kPointsPerMm), stored(1100 * kPointsPerMm)}, true, 1, true},
        {"the custom entry by its size", sheets, {100 * kPointsPerMm, 150 * kPointsPerMm}, true, 5, true},
        {"no match: the custom entry", sheets, {500, 500}, true, 5, false},
        {"no match without custom: the last entry", sheetsBorderless, {500, 500}, false, 2, false},
        {"a roll page on sheets: the first entry", sheets, {595.2756, kInf}, true, 0, false},
        {"a roll width by width", rolls, {100 * kPointsPerMm, kInf}, false, 1, true},
        {"1100 mm as the document stores it", rolls, {stored(1100 * kPointsPerMm), kInf}, false, 3, true},
        {"a sheet size on a roll, borderless: the first wider roll", rolls, {210.5, 297}, false, 1, false},
        {"nothing wider: the last roll", narrowRolls, {210.5, kInf}, false, 1, false},
        {"the custom roll width", rollsWithCustom, {80 * kPointsPerMm, kInf}, true, 3, true},
        {"no match on a roll: the custom entry", rollsWithCustom, {210.5, kInf}, true, 3, false},
        {"an empty menu", MVXPageSizeMenu(), {595.2756, 841.8898}, true, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXPageSizeMenu::Match match = c.menu.entryForSize(c.points, c.allowCustom);
        EXPECT_EQ(match.index, c.expected);
        EXPECT_EQ(match.exact, c.exact);
    }
}
