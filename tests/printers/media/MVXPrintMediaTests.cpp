/*
 * Checks the media base class through its dictionary of optional settings, its lookups by quality
 * name, the vendor it reads out of a media name, and its default answers. PlainMedia is the
 * smallest concrete subclass, opening the setters that the tests need. Typed setters write into
 * the same dictionary that the typed getters, mediaOptions() and getAdvancedSetting() read, so the
 * tests compare these views after each change. The settings and vendor tests are tables, and each
 * row builds its own media so that nothing carries over from the row before.
 */
#include "printers/media/MVXPrintMedia.h"

#include "printers/qualities/MVXPrintQualityEpson.h"

#include <gtest/gtest.h>

namespace {

// The base's own answers, with a name and qualities a test can set.
class PlainMedia final : public MVXPrintMedia
{
public:
    explicit PlainMedia(const QString &name = {}, bool custom = false)
    {
        setMediaName(name);
        setCustom(custom);
    }
    // The full list and the offered list stay separate because the lookups differ: an index refers
    // to the offered list, while a lookup that returns the quality itself searches the full one.
    void setQualities(const QualityList &all, const QualityList &offered) { setQualitySettings(all, offered); }
};

std::shared_ptr<MVXPrintQuality> namedQuality(const char *name)
{
    return std::make_shared<MVXPrintQualityEpson>(QVariantMap{{"name", QString::fromUtf8(name)}});
}

} // namespace

TEST(MVXPrintMedia, AdvancedSettingsRemoveTheirKeyAtTheUnsetValue)
{
    struct Case
    {
        const char *key;
        // std::function converts between qint64 and the integer type of each setter and getter, so
        // signed and unsigned settings fit in one table.
        std::function<void(MVXPrintMedia &, qint64)> set;
        std::function<qint64(const MVXPrintMedia &)> get;
        // What the getter answers while the key is absent.
        qint64 unsetReads;
        // The value that makes the setter drop the key. It can differ from unsetReads: the
        // overprint count reads 1 when unset but is removed by 0, and bidirectional printing reads
        // -1 but is removed here by -5.
        qint64 removing;
        // A value that must be stored, even where it looks like a default. An overprint count of 1
        // is written although the unset getter also answers 1, and a vacuum intensity of 0 is a
        // real setting because its unset value is 100.
        qint64 kept;
    };
    const Case cases[] = {
        {"duty", &MVXPrintMedia::setColorDensity, &MVXPrintMedia::colorDensity, 0, 0, -3},
        {"path-delay-time", &MVXPrintMedia::setDryingTime, &MVXPrintMedia::dryingTime, 0, 0, 5},
        {"feeding-offset", &MVXPrintMedia::setPaperFeed, &MVXPrintMedia::paperFeed, 0, 0, -12},
        {"paper-thickness", &MVXPrintMedia::setPaperThickness, &MVXPrintMedia::paperThickness, 0, 0, 3},
        {"platen-gap-mode", &MVXPrintMedia::setPlatenGapMode, &MVXPrintMedia::platenGapMode, 0, 0, 2},
        {"roll-tension-mode", &MVXPrintMedia::setRollTensionMode, &MVXPrintMedia::rollTensionMode, 0, 0, 1},
        {"vacuum-intensity", &MVXPrintMedia::setPaperSuction, &MVXPrintMedia::paperSuction, 100, 100, 0},
        {"n-times-overprint", &MVXPrintMedia::setNTimesOverprint, &MVXPrintMedia::nTimesOverprint, 1, 0, 1},
        {"bidirectional-print", &MVXPrintMedia::setBidirectionalPrint, &MVXPrintMedia::bidirectionalPrint, -1, -5, 0},
        {"cutting-adjustment-mode", &MVXPrintMedia::setCuttingAdjustment, &MVXPrintMedia::cuttingAdjustment, 0, 0, 4},
        {"feed-roller-type", &MVXPrintMedia::setFeedRollerType, &MVXPrintMedia::feedRollerType, 0, 0, 1},
        {"roll-paper-margin", &MVXPrintMedia::setRollPaperMargin, &MVXPrintMedia::rollPaperMargin, 0, 0, 15},
        {"page-ink-drying-time", &MVXPrintMedia::setPageDryingTime, &MVXPrintMedia::pageDryingTime, 0, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        PlainMedia media;
        EXPECT_EQ(c.get(media), c.unsetReads);

        c.set(media, c.kept);
        // Comparing the whole key list also catches a setter that writes under a second key.
        EXPECT_EQ(media.mediaOptions().keys(), QStringList{key});
        EXPECT_EQ(media.getAdvancedSetting(key).toLongLong(), c.kept);
        EXPECT_EQ(c.get(media), c.kept);

        // A caller's snapshot stays as it was: the dictionary is replaced, not changed.
        const QVariantMap snapshot = media.mediaOptions();
        c.set(media, c.removing);
        EXPECT_TRUE(media.mediaOptions().isEmpty());
        EXPECT_EQ(c.get(media), c.unsetReads);
        EXPECT_EQ(snapshot.value(key).toLongLong(), c.kept);
    }
}

// Setter and getter must use the same scale as the file. If one of them multiplied and the other
// did not divide, the three rounds below would move the value away from 3.
TEST(MVXPrintMedia, PaperThicknessKeepsTheFilesScaleThroughRoundTrips)
{
    // As read from media XML: the file's integer.
    PlainMedia media;
    media.setMediaOptions({{"paper-thickness", 3}});
    EXPECT_EQ(media.paperThickness(), 3u);
    // What the media manager writes back and reads again never grows.
    for (int round = 0; round < 3; ++round)
        media.setPaperThickness(media.paperThickness());
    EXPECT_EQ(media.paperThickness(), 3u);
    EXPECT_EQ(media.getAdvancedSetting("paper-thickness").toLongLong(), 3);
}

TEST(MVXPrintMedia, GenericSettingAccess)
{
    PlainMedia media;
    media.setAdvancedSettingValue("duty", 4);
    // An invalid QVariant stands for no value, so setting one on an absent key must not create an
    // entry; on an existing key, as with duty below, it removes the entry.
    media.setAdvancedSettingValue("other", QVariant());
    EXPECT_EQ(media.mediaOptions(), (QVariantMap{{"duty", 4}}));
    media.setAdvancedSettingValue("duty", QVariant());
    EXPECT_TRUE(media.mediaOptions().isEmpty());
    EXPECT_FALSE(media.getAdvancedSetting("duty").isValid());
}

// The two lookups by name follow different rules. The index lookup is case-sensitive and expects
// the capitalised form, so a quality built as "normal" is found as "Normal" but not as "normal".
// The lookup that returns a quality ignores case and also finds ones that are not offered.
TEST(MVXPrintMedia, QualityLookups)
{
    PlainMedia media;
    EXPECT_EQ(media.defaultQualitySettingIndex(), -1);
    const auto normal = namedQuality("normal");
    const auto high = namedQuality("high");
    const auto hidden = namedQuality("draft");
    media.setQualities({hidden, normal, high}, {normal, high});

    // With qualities offered the default is the first of them, index 0, although the hidden draft
    // comes first in the full list.
    EXPECT_EQ(media.defaultQualitySettingIndex(), 0);
    EXPECT_EQ(media.qualitySettingIndexForName("Normal"), 0);
    EXPECT_EQ(media.qualitySettingIndexForName("High"), 1);
    EXPECT_EQ(media.qualitySettingIndexForName("normal"), -1);
    EXPECT_EQ(media.qualitySettingIndexForName("Draft"), -1);
    EXPECT_EQ(media.qualitySettingForName("normal"), normal);
    EXPECT_EQ(media.qualitySettingForName("DRAFT"), hidden);
    EXPECT_EQ(media.qualitySettingForName("Fine"), nullptr);
    // An unknown quality name gives an empty URL, so callers can ask without looking the quality
    // up first.
    EXPECT_TRUE(media.iccProfileUrlForQualityAndInkSet("Fine", "PK").isEmpty());
}

TEST(MVXPrintMedia, PaperMakersFromTheStartOfTheName)
{
    struct Case
    {
        const char *name;
        bool custom;
        const char *vendor;
        const char *logo;
    };
    // Matching ignores case and accepts several spellings of a maker. Where the prefix ends
    // matters: "Canson" alone falls back to the default while "Canson Rag" matches, yet "Epsonite"
    // still counts as Epson. The custom flag wins over any maker in the name.
    const Case cases[] = {
        {"Hahnemühle Photo Rag", false, "Hahnemuehle", "wizard_hahnemuehle_logo"},
        {"HAHNEMUEHLE FineArt", false, "Hahnemuehle", "wizard_hahnemuehle_logo"},
        {"RedRiver Arctic", false, "Red River", "wizard_red_river_logo"},
        {"Red River Palo Duro", false, "Red River", "wizard_red_river_logo"},
        {"Canson", false, "Maker", "maker_logo"},
        {"Canson Rag", false, "Canson", "wizard_canson_logo"},
        {"Canson Rag", true, "Custom", "mediamanager-custom"},
        {"Ilford Gold", true, "Custom", "mediamanager-custom"},
        {"monoprint matte", false, "Monoprint", "wizard_mono-print_logo"},
        {"Epsonite", false, "Epson", "wizard_epson_logo"},
        {"Plain paper", false, "Maker", "maker_logo"},
        {"", false, "Maker", "maker_logo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainMedia media(QString::fromUtf8(c.name), c.custom);
        // The last two arguments are the fallback vendor and logo, used when no known maker starts
        // the name.
        media.parseVendorFromStringDefaultVendorDefaultLogo(media.mediaName(), "Maker", "maker_logo");
        EXPECT_EQ(media.vendorName(), QString::fromUtf8(c.vendor));
        EXPECT_EQ(media.vendorLogo(), QString::fromUtf8(c.logo));
        EXPECT_TRUE(media.vendorUrl().isEmpty());
    }
}

TEST(MVXPrintMedia, SortsByNameRegardlessOfCase)
{
    // The input is already in case-sensitive order, since capitals sort before small letters, so a
    // sort that respected case would leave it unchanged and fail.
    const QList<std::shared_ptr<MVXPrintMedia>> media = {
        std::make_shared<PlainMedia>("EPSON Ultra"), std::make_shared<PlainMedia>("Epson Premium"),
        std::make_shared<PlainMedia>("epson Matte")};
    QStringList names;
    for (const auto &m : MVXPrintMedia::mediaSortedByName(media))
        names.append(m->mediaName());
    EXPECT_EQ(names, (QStringList{"epson Matte", "Epson Premium", "EPSON Ultra"}));
}

TEST(MVXPrintMedia, BaseAnswers)
{
    PlainMedia media("Paper");
    // The base makes no copy and returns null, so a caller has to check the result.
    EXPECT_EQ(media.copyWithNameIsCustom("Copy", true), nullptr);
    EXPECT_FALSE(media.allowsInkSet("PK"));
    EXPECT_FALSE(media.allowsBorderless());
    EXPECT_FALSE(media.isSpecial());
    EXPECT_EQ(media.defaultPaperSourceID(), 0u);
    EXPECT_TRUE(media.description().contains("Paper"));
}
