/*
 * Checks how MVXPrintMediaEpson answers from the dictionary it is built on: names and types with
 * their fallbacks, refused ink sets, the rules for paper sources, and copying and comparing.
 * Nearly all checks start from the one dictionary made by glossy(), so a change there affects
 * every test. The rules are judged by source name, quality name and borderless together, and a
 * copy keeps a link to the media it was made from instead of its qualities.
 */
#include "printers/media/MVXPrintMediaEpson.h"

#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityEpson.h"

#include <gtest/gtest.h>

namespace {

// PGPP's rules: the roll refuses borderless printing, the manual feed the
// quality "high" (its borderless value does not count then), the sheet rule
// names neither and refuses nothing.
QVariantMap glossy()
{
    return {{"media-type", "PGPP"},
            {"descriptive-name", "Premium Glossy"},
            {"group-name", "Glossy"},
            {"media-type-id", 12},
            {"paper-type-id", "0x2A"},
            {"disallow-ink-set", QVariantList{"MK"}},
            {"disallow-paper-source",
             QVariantList{QVariantMap{{"name", "roll"}, {"borderless", "true"}},
                          QVariantMap{{"name", "manual"}, {"borderless", "false"}, {"quality-setting", "high"}},
                          QVariantMap{{"name", "sheet"}}}},
            {"media-options", QVariantMap{{"duty", -3}}},
            {"quality-settings", QVariantList{QVariantMap{{"name", "Normal"}}, QVariantMap{{"name", "High"}}}}};
}

} // namespace

TEST(MVXPrintMediaEpson, NamesTypesAndQualities)
{
    const MVXPrintMediaEpson media(glossy());
    EXPECT_EQ(media.mediaName(), QStringLiteral("Premium Glossy"));
    EXPECT_EQ(media.mediaType(), QStringLiteral("PGPP"));
    EXPECT_EQ(media.mediaTypeNumber(), QVariant(12));
    EXPECT_EQ(media.canonProPaperTypeID(), QStringLiteral("0x2A"));
    EXPECT_EQ(media.groupName(), QStringLiteral("Glossy"));
    EXPECT_EQ(media.vendorName(), QStringLiteral("Epson"));
    // This answers for the media as a whole. It stays true although one source, the roll, refuses
    // borderless printing.
    EXPECT_TRUE(media.allowsBorderless());
    ASSERT_EQ(media.qualitySettings().size(), 2);
    EXPECT_EQ(media.qualitySettings().at(1)->name(), QStringLiteral("High"));
    // Made once: the same objects on every call.
    EXPECT_EQ(media.allQualitySettings().first(), media.qualitySettings().first());

    // With only a type given, the type serves as the name, the missing number is an invalid
    // variant, and -1 says there is no quality setting to choose.
    const MVXPrintMediaEpson plain(QVariantMap{{"media-type", "PLPP"}});
    EXPECT_EQ(plain.mediaName(), QStringLiteral("PLPP"));
    EXPECT_FALSE(plain.mediaTypeNumber().isValid());
    EXPECT_EQ(plain.defaultQualitySettingIndex(), -1);
    // The second argument marks the media as custom. Its type is then its own name, "Mine", and
    // not the "PGPP" it inherits from.
    const MVXPrintMediaEpson inherited(QVariantMap{{"inherited-from", "PGPP"}, {"descriptive-name", "Mine"}}, true);
    EXPECT_EQ(inherited.mediaType(), QStringLiteral("Mine"));
    EXPECT_EQ(inherited.vendorName(), QStringLiteral("Custom"));

    EXPECT_TRUE(media.allowsInkSet("PK"));
    EXPECT_FALSE(media.allowsInkSet("MK"));
    // Ink set names are compared with case, so the rule for "MK" does not cover "mk".
    EXPECT_TRUE(media.allowsInkSet("mk"));
}

TEST(MVXPrintMediaEpson, PaperSourceRules)
{
    const MVXPrintMediaEpson media(glossy());
    // All sources get the type "sheet", even the one called "roll", so only the name can select a
    // rule.
    const auto source = [](const char *name) {
        return MVXPaperSource::paperSourceWithDictionary({{"name", name}, {"type", "sheet"}});
    };
    // The rule spells the quality "high" and this one is named "High"; the refusals expected below
    // need a match that ignores case.
    const MVXPrintQualityEpson high(QVariantMap{{"name", "High"}});
    const MVXPrintQualityEpson normal(QVariantMap{{"name", "Normal"}});
    struct Case
    {
        const char *source;
        const MVXPrintQuality *quality;
        bool borderless;
        bool allowed;
    };
    // The manual feed with High is refused with and without borderless, as the quality decides
    // there. With Normal, or with no quality given, its rule does not apply. The roll is refused
    // for borderless whatever the quality, and "cassette", which no rule names, is allowed.
    const Case cases[] = {
        {"roll", nullptr, true, false},  {"roll", &normal, true, false}, {"roll", &high, false, true},
        {"manual", &high, false, false}, {"manual", &high, true, false}, {"manual", &normal, false, true},
        {"manual", nullptr, false, true}, {"sheet", &high, true, true},  {"cassette", &high, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.quality ? " " + c.quality->name().toStdString() : std::string(" any")) +
                     (c.borderless ? " borderless" : ""));
        EXPECT_EQ(media.allowsPaperSourceQualityBorderless(*source(c.source), c.quality, c.borderless), c.allowed);
    }
    // Only a definition's sources are judged by these rules.
    const MVXPaperSource other;
    EXPECT_FALSE(media.allowsPaperSourceQualityBorderless(other, nullptr, false));
}

TEST(MVXPrintMediaEpson, CopiesAndEquality)
{
    const MVXPrintMediaEpson media(glossy());
    // The copy takes its new name as its type as well, and keeps the media options but none of the
    // quality settings.
    const std::shared_ptr<MVXPrintMedia> copy = media.copyWithNameIsCustom("Studio Glossy", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mediaName(), QStringLiteral("Studio Glossy"));
    EXPECT_EQ(copy->mediaType(), QStringLiteral("Studio Glossy"));
    EXPECT_EQ(copy->vendorName(), QStringLiteral("Custom"));
    EXPECT_EQ(copy->mediaOptions(), media.mediaOptions());
    EXPECT_TRUE(copy->qualitySettings().isEmpty());
    // The copy comes back as a pointer to the base class, and the cast confirms that its actual
    // type is still the Epson one before its dictionary is read.
    const auto *epsonCopy = dynamic_cast<const MVXPrintMediaEpson *>(copy.get());
    ASSERT_NE(epsonCopy, nullptr);
    EXPECT_EQ(epsonCopy->dictionary().value("inherited-from"), "PGPP");

    // Two objects built separately from equal dictionaries are equal, so the comparison goes by
    // content and not by identity.
    EXPECT_TRUE(media == MVXPrintMediaEpson(glossy()));
    MVXPrintMediaEpson changed(glossy());
    // Sets the "duty" option from -3 to 4. This single change is enough to make the two media
    // unequal.
    changed.setColorDensity(4);
    EXPECT_FALSE(media == changed);
    EXPECT_EQ(changed.mediaOptions().value("duty"), 4);
}
