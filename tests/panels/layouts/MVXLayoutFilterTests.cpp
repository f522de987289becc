/*
 * Tables of expected answers drive the template filter's admits(): one test crosses template kinds
 * with group tags and both on/off states, the other pairs names with search texts. Each row builds
 * its own layout and is named in a trace, so a failure points to its row.
 */
#include "panels/layouts/MVXLayoutFilter.h"

#include "layout/kinds/MVXLayout.h"

#include "LayoutBrowserFixture.h"
#include "ModelBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutFilter, EachGroupHoldsItsKindsSwitchedOnAndTheOffGroupTheOthers)
{
    ModelBuilder model;
    // The patterns below are read by a tag's position here, not by its value. "x.x....x" for
    // "grid" has marks at positions 0, 2 and 7, which means tags 0, 2 and 99. A tag added here
    // needs a character in every pattern.
    const int tags[] = {0, 1, 2, 3, 4, 5, 10, 99};
    struct Row
    {
        const char *kind;
        // Per tag above, "x" where the group holds the switched-on template.
        const char *switchedOn;
    };
    const Row rows[] = {
        {"free", "xx.....x"},    {"bestcut", "xx.....x"}, {"freeGW", "x....x.x"}, {"bestfitGW", "x....x.x"},
        {"grid", "x.x....x"},    {"pack", "x..x...x"},    {"custom", "x...x..x"},
    };
    // A switched-off template of any kind is in the off group and the catch-all one only.
    const char switchedOff[] = "......xx";
    for (const Row &row : rows) {
        MVXLayout *layout = makeLayout(model, {{"kind", row.kind}, {"name", "a template"}});
        for (int i = 0; i < int(std::size(tags)); ++i) {
            SCOPED_TRACE(QStringLiteral("%1, tag %2").arg(row.kind).arg(tags[i]).toStdString());
            EXPECT_EQ(MVXLayoutFilter::admits(tags[i], QString(), *layout, true), row.switchedOn[i] == 'x');
            EXPECT_EQ(MVXLayoutFilter::admits(tags[i], QString(), *layout, false), switchedOff[i] == 'x');
        }
    }
}

TEST(LayoutFilter, TheSearchTextIsPlainTextInAnyLetterCase)
{
    ModelBuilder model;
    struct Row
    {
        const char *name;
        const char *search;
        bool found;
    };
    // Brackets, stars and dots would give other answers as patterns: "a." would match "ab" as a
    // regular expression, but is not found as plain text.
    const Row rows[] = {
        {"my grid", "GRID", true},     {"my grid", "", true},       {"my grid", "pack", false},
        {"2 (large)", "(", true},      {"2 large", "(", false},     {"a*b", "*", true},
        {"ab", "*", false},            {"ab", "a.", false},         {"a.b", "A.", true},
        {"x [y]", "[y", true},         {"Étoile", "éTOILE", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(row.name, row.search).toStdString());
        MVXLayout *layout = makeLayout(model, {{"kind", "grid"}, {"name", QString::fromUtf8(row.name)}});
        EXPECT_EQ(MVXLayoutFilter::admits(MVXLayoutFilter::AllSwitchedOn, QString::fromUtf8(row.search), *layout, true),
                  row.found);
    }
}

} // namespace
