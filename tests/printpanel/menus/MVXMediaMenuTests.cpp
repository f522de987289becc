/*
 * Checks how a flat list of media becomes the rows of the media menu and which row is selected in
 * it. Building leaves out media that refuse the current ink set, files the rest under maker and
 * group, and adds headings only as far as they tell rows apart. The selection then works on row
 * indices that count the headings too.
 */
#include "printpanel/menus/MVXMediaMenu.h"

#include "FixedPrinterModel.h"

#include <gtest/gtest.h>

namespace {

// A media of `vendor` in `group` (empty: none) that allows only
// `allowedInkSet` (empty: every ink set).
std::shared_ptr<MVXPrintMedia> media(const char *name, const char *vendor, const char *group = "",
                                     const char *allowedInkSet = "")
{
    auto m = std::make_shared<FixedMedia>(QString::fromUtf8(name), true, QString::fromUtf8(allowedInkSet));
    m->parseVendorFromStringDefaultVendorDefaultLogo(QString(), QString::fromUtf8(vendor), QString());
    m->setGroupName(QString::fromUtf8(group));
    return m;
}

// The menu as lines: "# heading" for a heading, the media's name for a media row.
QStringList lines(const MVXMediaMenu &menu)
{
    QStringList result;
    for (const MVXMediaMenu::Entry &entry : menu.entries())
        result.append(entry.kind == MVXMediaMenu::Entry::Kind::Heading ? QStringLiteral("# ") + entry.title
                                                                        : entry.title);
    return result;
}

} // namespace

// A heading names only what differs. With one maker it is the group; with several it is the maker,
// followed by the group if that maker has more than one. In the third case Epson has two groups
// and gets "Epson - Fine Art" and "Epson - photo", while tecco has one and stands alone.
TEST(MVXMediaMenu, FilesMediaUnderMakersAndGroups)
{
    struct Case
    {
        const char *name;
        QList<std::shared_ptr<MVXPrintMedia>> media;
        QStringList expected;
    };
    const Case cases[] = {
        {"one maker, one group: no headings",
         {media("Glossy", "Epson", "Photo"), media("Luster", "Epson", "Photo")},
         {"Glossy", "Luster"}},
        {"one maker, two groups: the groups' names",
         {media("Glossy", "Epson", "Photo"), media("Velvet", "Epson", "Fine Art")},
         {"# Fine Art", "Velvet", "# Photo", "Glossy"}},
        {"two makers, 2 + 1 groups, sorted ignoring case",
         {media("Rag", "tecco", "Matte"), media("Glossy", "Epson", "photo"), media("Velvet", "Epson", "Fine Art"),
          media("Luster", "Epson", "photo")},
         {"# Epson - Fine Art", "Velvet", "# Epson - photo", "Glossy", "Luster", "# tecco", "Rag"}},
        {"no group: filed as Common among the others",
         {media("Plain", "Epson"), media("Glossy", "Epson", "Photo"), media("Velvet", "Epson", "Art")},
         {"# Art", "Velvet", "# Common", "Plain", "# Photo", "Glossy"}},
        {"media refusing the ink set are left out",
         {media("Matte", "Epson", "Photo", "MK"), media("Glossy", "Epson", "Photo", "PK"),
          media("Rag", "Tecco", "Matte", "MK")},
         {"Glossy"}},
        {"nothing left", {media("Matte", "Epson", "Photo", "MK")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "PK" is the ink set to print with and "Common" the name for media without a group.
        // Refused media go before makers are counted: Tecco's only media takes "MK", so Epson is
        // left as the single maker and "Glossy" needs no heading.
        const MVXMediaMenu menu = MVXMediaMenu::build(c.media, QStringLiteral("PK"), QStringLiteral("Common"));
        EXPECT_EQ(lines(menu), c.expected);
        EXPECT_EQ(menu.hasMedia(), !c.expected.isEmpty());
        // A heading has no media and every other row has one, so code that uses a row must check
        // its kind or its media first.
        for (const MVXMediaMenu::Entry &entry : menu.entries())
            EXPECT_EQ(entry.media == nullptr, entry.kind == MVXMediaMenu::Entry::Kind::Heading);
    }
}

TEST(MVXMediaMenu, ChoosesTheRowToSelect)
{
    // Two makers; "Glossy" is listed under both of them.
    const MVXMediaMenu menu = MVXMediaMenu::build(
        {media("Glossy", "Epson", "Photo"), media("Luster", "Epson", "Photo"), media("Glossy", "Tecco", "Photo"),
         media("Rag", "Tecco", "Photo")},
        QStringLiteral("PK"), QStringLiteral("Common"));
    // Fixes the indices that the cases below rely on: the headings are rows 0 and 3, and "Glossy"
    // is at 1 and 4. If the layout changed, those numbers would mean nothing, so the test stops
    // here.
    ASSERT_EQ(lines(menu), (QStringList{"# Epson", "Glossy", "Luster", "# Tecco", "Glossy", "Rag"}));
    struct Case
    {
        const char *name;
        const char *current;
        const char *byDefault;
        qsizetype expected;
    };
    // The two searches treat repeated names differently: the current name takes its last row, 4
    // for "Glossy", and the default name its first, 1. The default counts only when the current
    // name is not listed. The final fallback is row 1, because row 0 is a heading and cannot be
    // chosen.
    const Case cases[] = {
        {"the current media", "Luster", "Rag", 2},
        {"a later row of the current name wins", "Glossy", "", 4},
        {"and wins over the default", "Glossy", "Luster", 4},
        {"the default without current", "", "Rag", 5},
        {"the first default row", "Gone", "Glossy", 1},
        {"else the first media row", "Gone", "Also gone", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menu.indexToSelect(QString::fromUtf8(c.current), QString::fromUtf8(c.byDefault)), c.expected);
    }
    // A menu without rows has nothing to fall back on and answers -1, which callers must handle
    // before using the index.
    EXPECT_EQ(MVXMediaMenu().indexToSelect(QStringLiteral("Glossy"), QStringLiteral("Glossy")), -1);
}
