/*
 * Checks the tile that gathers the print media of one vendor and shows them as a flat list of
 * group titles and media rows. Media are filed one by one, or a whole package is split into one
 * tile per vendor. Lookups and selection then go by position in the flat list, where a title takes
 * up a place like a media does, so the positions used below count the titles too.
 */
#include "media/models/MVXPrintMediaCVModel.h"

#include "printers/media/MVXPrintMediaEpson.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The media type is the first four letters of the name in capitals, so "Epson Glossy" and "Epson
// Velvet" both get "EPSO" and their types alone cannot tell them apart. An empty group leaves the
// key out altogether, which files the media under "Common".
std::shared_ptr<MVXPrintMedia> media(const QString &name, const QString &group = {}, bool isCustom = false)
{
    QVariantMap dictionary{{"descriptive-name", name}, {"media-type", name.left(4).toUpper()}};
    if (!group.isEmpty())
        dictionary.insert("group-name", group);
    return std::make_shared<MVXPrintMediaEpson>(dictionary, isCustom);
}

// The list must not be empty, since its first media also serves to construct the tile.
// Construction alone files nothing, so the loop has to start with that first media too.
std::unique_ptr<MVXPrintMediaCVModel> tileWith(const QList<std::shared_ptr<MVXPrintMedia>> &filed)
{
    auto tile = std::make_unique<MVXPrintMediaCVModel>(*filed.first());
    for (const auto &one : filed)
        tile->addMediaType(one, std::nullopt);
    return tile;
}

// The flat list as text: "#Group" for a title, the name for a media row.
QStringList flat(const MVXPrintMediaCVModel::Entries &entries)
{
    QStringList rows;
    for (const auto &entry : entries)
        rows << (entry->isGroup() ? u'#' + entry->title() : entry->title());
    return rows;
}

// Groups are sorted without regard to case while media keep the order they were filed in: "canvas"
// stands before "Fine Art", but "Epson Luster" before "Epson Gloss" within "Photo". When no media
// names a group, the list has no title at all.
TEST(MVXPrintMediaCVModel, FlatListTitlesGroupsOnlyBesideOthersWithCommonFirstAndNamesOrderedIgnoringCase)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, QString>> filed; // media name, group
        QStringList expected;
    };
    const Case cases[] = {
        {"no group", {{"Epson Glossy", ""}, {"Epson Matte", ""}}, {"Epson Glossy", "Epson Matte"}},
        {"common and one group",
         {{"Epson Velvet", "Fine Art"}, {"Epson Glossy", ""}, {"Epson Matte", ""}},
         {"#Common", "Epson Glossy", "Epson Matte", "#Fine Art", "Epson Velvet"}},
        {"small letter among capitals",
         {{"Epson Luster", "Photo"}, {"Epson Canvas", "canvas"}, {"Epson Velvet", "Fine Art"}, {"Epson Gloss", "Photo"}},
         {"#canvas", "Epson Canvas", "#Fine Art", "Epson Velvet", "#Photo", "Epson Luster", "Epson Gloss"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::shared_ptr<MVXPrintMedia>> filed;
        for (const auto &[name, group] : c.filed)
            filed << media(name, group);
        EXPECT_EQ(flat(tileWith(filed)->categorizedMediaTypes()), c.expected);
    }
}

TEST(MVXPrintMediaCVModel, RemovingSelectedMediaDropsAnEmptiedGroupThatStillTitlesCommon)
{
    auto tile = tileWith({media("Epson Glossy"), media("Epson Velvet", "Fine Art"), media("Epson Rag", "Fine Art")});
    const MVXPrintMediaCVModel::Entries before = tile->categorizedMediaTypes();

    EXPECT_TRUE(tile->removeAndReturnSelected().isEmpty());
    EXPECT_EQ(tile->categorizedMediaTypes(), before);

    // Titles count as positions: 0 "#Common", 1 Epson Glossy, 2 "#Fine Art", then 3 and 4, the two
    // media to remove.
    tile->toggleSelectedAtIndex(3); // Epson Velvet
    tile->toggleSelectedAtIndex(4); // Epson Rag
    // The answer holds media types, not names, hence two equal strings. "Fine Art" goes with its
    // last media, while "#Common" stays although it is now the only group.
    EXPECT_EQ(tile->removeAndReturnSelected(), (QStringList{"EPSO", "EPSO"}));
    EXPECT_EQ(flat(tile->categorizedMediaTypes()), (QStringList{"#Common", "Epson Glossy"}));
    EXPECT_FALSE(tile->hasSelectedItems());
}

TEST(MVXPrintMediaCVModel, SelectionFlagsSurviveFilingAndAnswerForMediaRowsOnly)
{
    // A tile without media rows answers no to both questions, so neither can be derived by
    // negating the other.
    auto empty = std::make_unique<MVXPrintMediaCVModel>(*media("Epson Glossy"));
    EXPECT_FALSE(empty->hasSelectedItems());
    EXPECT_FALSE(empty->hasDeselectedItems());

    auto tile = tileWith({media("Epson Glossy"), media("Epson Velvet", "Fine Art")});
    EXPECT_FALSE(tile->hasSelectedItems());
    EXPECT_TRUE(tile->hasDeselectedItems());

    tile->toggleSelectedAtIndex(1); // Epson Glossy, below "Common"
    // Filing changes the flat list, but the mark on Epson Glossy must stay with it. With one media
    // marked and two not, both questions are then answered yes.
    tile->addMediaType(media("Epson Rag", "Fine Art"), std::nullopt);
    EXPECT_TRUE(tile->mediaTypeAtIndex(1)->isSelected());
    EXPECT_TRUE(tile->hasSelectedItems());
    EXPECT_TRUE(tile->hasDeselectedItems());

    tile->setAllSelected(true);
    EXPECT_TRUE(tile->hasSelectedItems());
    EXPECT_FALSE(tile->hasDeselectedItems());
    EXPECT_FALSE(tile->mediaTypeAtIndex(0)->isSelected()) << "group titles are never selected";
}

TEST(MVXPrintMediaCVModel, IndexesOutsideTheFlatListAnswerNothing)
{
    // A lone named group does get its title, so the valid positions are 0 "#Photo", 1 Epson Glossy
    // and 2 the custom Epson Mine; 3 is the first one past the end.
    auto tile = tileWith({media("Epson Glossy", "Photo"), media("Epson Mine", "Photo", true)});
    for (const qsizetype index : {qsizetype(-1), qsizetype(3), qsizetype(100)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tile->mediaTypeAtIndex(index), nullptr);
        EXPECT_EQ(tile->mediaAtIndex(index), nullptr);
        EXPECT_FALSE(tile->isGroupAtIndex(index));
        EXPECT_FALSE(tile->isCustomAtIndex(index));
        tile->toggleSelectedAtIndex(index);
    }
    EXPECT_FALSE(tile->hasSelectedItems());
    EXPECT_TRUE(tile->isGroupAtIndex(0));
    EXPECT_EQ(tile->mediaAtIndex(0), nullptr);
    EXPECT_FALSE(tile->isCustomAtIndex(0));
    EXPECT_FALSE(tile->isCustomAtIndex(1));
    EXPECT_TRUE(tile->isCustomAtIndex(2));
}

TEST(MVXPrintMediaCVModel, VendorOrderPutsCustomLast)
{
    std::vector<std::unique_ptr<MVXPrintMediaCVModel>> tiles;
    tiles.push_back(std::make_unique<MVXPrintMediaCVModel>(*media("My Paper", {}, true)));
    tiles.push_back(std::make_unique<MVXPrintMediaCVModel>(*media("Tecco Matte")));
    tiles.push_back(std::make_unique<MVXPrintMediaCVModel>(*media("canson Rag")));
    std::sort(tiles.begin(), tiles.end(), [](const auto &a, const auto &b) {
        return MVXPrintMediaCVModel::vendorNameComparator(*a, *b) < 0;
    });
    QStringList vendors;
    for (const auto &tile : tiles)
        vendors << tile->vendor();
    // "canson Rag" yields "Canson", so the vendor is recognised from small letters too and given
    // in its own spelling. By letter "Custom" would stand between the other two; it goes last all
    // the same.
    EXPECT_EQ(vendors, (QStringList{"Canson", "Tecco", "Custom"}));

    // Two custom tiles compare equal whatever their media are called, so a sort puts neither
    // before the other.
    const MVXPrintMediaCVModel otherCustom(*media("Another", {}, true));
    EXPECT_EQ(MVXPrintMediaCVModel::vendorNameComparator(*tiles[2], otherCustom), 0);
    EXPECT_GT(MVXPrintMediaCVModel::vendorNameComparator(otherCustom, *tiles[0]), 0);
}

TEST(MVXPrintMediaCVModel, GroupingByVendorNumbersTilesByFirstAppearance)
{
    const PackagePlistEntry package = PackagePlistEntry::entryWithName("Rag Package");
    // Tecco is seen first and gets index 0, Canson gets 1. The third media joins the existing
    // Tecco tile and uses up no number.
    const auto tiles = MVXPrintMediaCVModel::dictFromMediaArray(
        {media("Tecco Matte"), media("Canson Rag", "Fine Art"), media("Tecco Gloss")}, package);
    ASSERT_EQ(tiles.size(), 2u);
    const MVXPrintMediaCVModel &tecco = *tiles.at("Tecco");
    const MVXPrintMediaCVModel &canson = *tiles.at("Canson");
    EXPECT_EQ(tecco.itemIndex(), 0);
    EXPECT_EQ(canson.itemIndex(), 1);
    EXPECT_TRUE(canson.isEnabled());
    EXPECT_EQ(flat(tecco.categorizedMediaTypes()), (QStringList{"Tecco Matte", "Tecco Gloss"}));
    EXPECT_EQ(canson.mediaTypeAtIndex(1)->plistEntry()->name(), "Rag Package");
}

TEST(MVXPrintMediaCVModel, LookupMatchesTypesOnlyWhenAsked)
{
    const auto velvet = media("Epson Velvet");          // type "EPSO"
    const auto named = media("EPSO Sample Paper", "Other"); // named like the other's type
    auto tile = tileWith({velvet, named});
    EXPECT_EQ(tile->mediaForNameOrType("Epson Velvet", false), velvet);
    EXPECT_EQ(tile->mediaForNameOrType("EPSO", true), velvet);
    // Without types the whole name has to match, and "EPSO" is only the beginning of the second
    // media's name, so nothing is found.
    EXPECT_EQ(tile->mediaForNameOrType("EPSO", false), nullptr);
    EXPECT_EQ(tile->mediaForNameOrType("Nothing", true), nullptr);
}

TEST(MVXPrintMediaCVModel, RestrictionKeepsEqualMediaOfTheBaseAndLeavesCustomMediaOut)
{
    const auto glossy = media("Epson Glossy", "Photo");
    const auto mine = media("Epson Mine", "Photo", true);
    const auto velvet = media("Epson Velvet", "Fine Art");
    const auto rag = media("Epson Rag", "Matte");
    auto tile = tileWith({glossy, mine, velvet, rag});

    // An equal media read again counts; the custom one never does.
    const auto glossyAgain = media("Epson Glossy", "Photo");
    // Epson Velvet is missing from the base, so "Fine Art" vanishes with its title. The groups
    // that stay are sorted, "Matte" before "Photo", though "Photo" was filed first.
    EXPECT_EQ(flat(tile->mediaItemsWithBase({glossyAgain, mine, rag})),
              (QStringList{"#Matte", "Epson Rag", "#Photo", "Epson Glossy"}));
    EXPECT_TRUE(tile->mediaItemsWithBase({mine}).isEmpty());
}

TEST(MVXPrintMediaCVModel, MenuItemsOfTitlesAreDisabledBoldAndOfMediaCheckedWhenChosen)
{
    const auto glossy = media("Epson Glossy", "Photo");
    auto tile = tileWith({glossy, media("Epson Luster", "Photo")});
    QObject owner;
    std::shared_ptr<MVXPrintMedia> chosen;
    const CVMediaType::Action choose = [&chosen](const std::shared_ptr<MVXPrintMedia> &media) { chosen = media; };

    // The second argument is the name of the chosen media. Here it equals the title's own text,
    // and the title must stay unchecked even so.
    QAction *title = tile->mediaTypeAtIndex(0)->menuItemWithAction(choose, "Photo", &owner);
    EXPECT_EQ(title->text(), "Photo");
    EXPECT_FALSE(title->isEnabled());
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pointSizeF(), 12.0);
    EXPECT_FALSE(title->isChecked());
    title->trigger();
    EXPECT_EQ(chosen, nullptr);

    QAction *first = tile->mediaTypeAtIndex(1)->menuItemWithAction(choose, "Epson Glossy", &owner);
    QAction *second = tile->mediaTypeAtIndex(2)->menuItemWithAction(choose, "Epson Glossy", &owner);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(first->property("indentationLevel").toInt(), 1);
    // Shared pointers compare by address, so the item has to carry the filed object itself and not
    // an equal copy.
    EXPECT_EQ(first->data().value<std::shared_ptr<MVXPrintMedia>>(), glossy);
    EXPECT_EQ(first->parent(), &owner);
    first->trigger();
    EXPECT_EQ(chosen, glossy);
}

TEST(MVXPrintMediaCVModel, PlaceholderIsADisabledEmptyTileOfTheVendor)
{
    const auto placeholder = MVXPrintMediaCVModel::dummyMediaWithVendor("Canson");
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_EQ(placeholder->vendor(), "Canson");
    EXPECT_TRUE(placeholder->categorizedMediaTypes().isEmpty());
    // A vendor name that is not known falls back to "Epson".
    EXPECT_EQ(MVXPrintMediaCVModel::dummyMediaWithVendor("Nobody")->vendor(), "Epson");
}

// A media that came with a package and brought its maker's logo file.
class PackagedMedia final : public MVXPrintMedia
{
public:
    explicit PackagedMedia(const QString &logoPath)
    {
        setMediaName("Rag");
        setVendorUrl(QUrl::fromLocalFile(logoPath));
    }
};

TEST(MVXPrintMediaCVModel, APackagesLogoFileIsReadAndABrokenOneShowsNothing)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("logo.png");
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(good));
    const QString broken = folder.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first eight bytes are the PNG signature and the rest is no valid chunk, so the file
    // looks like a PNG and fails only while it is decoded.
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\xff'));
    file.close();
    EXPECT_EQ(MVXPrintMediaCVModel(PackagedMedia(good)).thumbnail().size(), QSize(40, 20));
    EXPECT_TRUE(MVXPrintMediaCVModel(PackagedMedia(broken)).thumbnail().isNull());
    EXPECT_TRUE(MVXPrintMediaCVModel(PackagedMedia(folder.filePath("missing.png"))).thumbnail().isNull());
}

} // namespace
