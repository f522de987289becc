/*
 * Builds Epson printer models from dictionaries and checks what they derive: ink variant, ordered
 * paper sources and ink sets, option flags, media and usable sheet sizes. Media dictionaries pass
 * through filtering, removal of duplicates, inheritance from a base media and sorting before they
 * become a list. They come either straight from a test or from an included file that the model
 * looks up in the support folders. Expected lists are compared in order, so they pin the sorting
 * as well as the content.
 */
#include "printers/models/MVXPrinterModelEpson.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include "FixedPrinterModel.h"
#include "LogCapture.h"
#include "MediaFolderFixtures.h"
#include "SupportFolderFixture.h"

#include <gtest/gtest.h>

// A trailing " Vio" in any case is cut from the model name and turned into ink type 2. The space
// is part of the match: "SC-Violet" keeps its full name and ink type 0.
TEST(MVXPrinterModelEpson, VioletVariantFromTheModelName)
{
    struct Case
    {
        const char *name;
        const char *model;
        int inkType;
    };
    const Case cases[] = {
        {"SC-P5000 Vio", "SC-P5000", 2},
        {"SC-P800 vio", "SC-P800", 2},
        {"SC-P800", "SC-P800", 0},
        {"SC-Violet", "SC-Violet", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXPrinterModelEpson model(QVariantMap{{"model", c.name}});
        EXPECT_EQ(model.model(), QString::fromUtf8(c.model));
        EXPECT_EQ(model.epsonInkType(), c.inkType);
    }
}

TEST(MVXPrinterModelEpson, AnswersFromTheDictionary)
{
    // The lists are deliberately out of order, and names and descriptive names would sort
    // differently, so the expectations below show which of the two is the sort key.
    const MVXPrinterModelEpson model(QVariantMap{
        {"manufacturer", "EPSON"},
        {"model", "SC-P800"},
        {"paper-sources", QVariantList{QVariantMap{{"name", "roll"}, {"descriptive-name", "roll paper"}},
                                       QVariantMap{{"name", "sheet"}, {"descriptive-name", "Cut Sheet"}}}},
        {"ink-sets", QVariantList{QVariantMap{{"name", "Photo Black"}, {"descriptive-name", "b"}},
                                  QVariantMap{{"name", "Default"}, {"descriptive-name", "a"}},
                                  QVariantMap{{"name", "matte Black"}, {"descriptive-name", "c"}}}},
        {"capabilities", QStringList{"Epson:MediaOptions:PlatenGapMode", "epson:mediaoptions:duty",
                                     "MediaOptions:BidirectionalPrint", "Canon:MediaOptions:RollPaperMargin"}},
        {"htm-config", QVariantList{QVariantMap{{"color", "cmyk"}, {"platform", "mac"}},
                                    QVariantMap{{"color", "rgb"}, {"platform", "win"}},
                                    QVariantMap{{"color", "rgb"}, {"platform", "mac"}, {"id", 2}}}},
        {"platen-gap-modes", QVariantList{QVariantMap{{"platen-gap-mode", "Wide"}, {"value", 2}}}},
        {"color-workflow-type", "rgb"},
    });
    QStringList sources;
    for (const auto &source : model.paperSources())
        sources.append(source->name());
    // Sources follow the descriptive name: "Cut Sheet" comes before "roll paper", although "roll"
    // comes before "sheet".
    EXPECT_EQ(sources, (QStringList{"sheet", "roll"}));
    QStringList inkSets;
    for (const QVariant &inkSet : model.inkSets())
        inkSets.append(inkSet.toMap().value("name").toString());
    // Ink sets follow the plain name without regard to case. By descriptive name, Photo Black (b)
    // would come before matte Black (c); with case respected, the small m would put matte Black
    // last.
    EXPECT_EQ(inkSets, (QStringList{"Default", "matte Black", "Photo Black"}));
    // The part before "MediaOptions:" does not matter: Epson, Canon and no prefix at all each set
    // their flag. The entry written wholly in small letters sets none.
    EXPECT_EQ(model.mediaOptions(), quint64(MVXPrinterModel::PlatenGapMode | MVXPrinterModel::BidirectionalPrint |
                                            MVXPrinterModel::RollPaperMargin));
    // Of the three entries only the last is both rgb and mac; the first differs in color, the
    // second in platform.
    EXPECT_EQ(model.htmConfig().value("id"), 2);
    EXPECT_EQ(model.platenGapModes().size(), 1);
    EXPECT_TRUE(model.rollTensionModes().isEmpty());
    EXPECT_EQ(model.workflowType(), QStringLiteral("rgb"));
    EXPECT_TRUE(model.prooferOptions().isEmpty());

    // A dictionary with nothing but a model name must still give a usable object, whose missing
    // lists read as empty and whose flags read as 0.
    const MVXPrinterModelEpson bare(QVariantMap{{"model", "R3000"}});
    EXPECT_TRUE(bare.htmConfig().isEmpty());
    EXPECT_EQ(bare.mediaOptions(), 0u);
    EXPECT_TRUE(bare.paperSources().isEmpty());
}

TEST(MVXPrinterModelEpson, MediaFromDictionaries)
{
    const QVariantMap normal{{"name", "Normal"}, {"num-print-passes", 4}};
    // Seven dictionaries lead to four media: OLD is not recommended, the second ARCH is a
    // duplicate and Orphan has no base. An inherited entry names its base by media type, here
    // PGPP, and brings its own descriptive name, options and profiles.
    const QVariantList dictionaries{
        QVariantMap{{"media-type", "PGPP"}, {"descriptive-name", "Premium Glossy"}, {"quality-settings", QVariantList{normal}}},
        QVariantMap{{"media-type", "ARCH"}, {"not-recommended", false}},
        QVariantMap{{"media-type", "OLD"}, {"not-recommended", true}},
        // The same media from a second package is listed once.
        QVariantMap{{"media-type", "ARCH"}, {"not-recommended", false}},
        QVariantMap{{"inherited-from", "PGPP"},
                    {"descriptive-name", "my glossy"},
                    {"media-options", QVariantMap{{"duty", 2}}},
                    {"quality-settings",
                     QVariantList{QVariantMap{{"name", "Normal"}, {"color-profiles", QVariantList{QVariantMap{{"ink-set", "PK"}}}}},
                                  QVariantMap{{"name", "High"}, {"color-profiles", QVariantList{}}}}}},
        QVariantMap{{"inherited-from", "PGPP"}, {"descriptive-name", "Plain Copy"}},
        QVariantMap{{"inherited-from", "GONE"}, {"descriptive-name", "Orphan"}},
    };
    const MVXPrinterModelEpson model(QVariantMap{{"model", "SC-P800"}});
    LogCapture log;
    const QList<std::shared_ptr<MVXPrintMedia>> media = model.mediaTypesFromDictionaries(dictionaries);
    // Sorting ignores case, which puts "my glossy" before "Plain Copy". ARCH has no descriptive
    // name and is listed under its media type.
    EXPECT_EQ(mediaNames(media), (QStringList{"ARCH", "my glossy", "Plain Copy", "Premium Glossy"}));
    // An entry with an unknown base is skipped with one warning, and the rest of the list is still
    // built.
    EXPECT_EQ(log.count("Warning: 'Orphan' inherits from unknown media 'GONE'"), 1);

    // Positions follow the sorted list above: 1 is "my glossy", 2 "Plain Copy" and 3 the base
    // media itself.
    const std::shared_ptr<MVXPrintMedia> custom = media.at(1);
    EXPECT_TRUE(custom->isCustom());
    EXPECT_EQ(custom->baseMediaName(), QStringLiteral("PGPP"));
    EXPECT_EQ(custom->mediaOptions(), (QVariantMap{{"duty", 2}}));
    // Only the base's Normal quality, with the custom profile; High has no match.
    ASSERT_EQ(custom->qualitySettings().size(), 1);
    EXPECT_EQ(custom->qualitySettings().first()->name(), QStringLiteral("Normal"));
    // A custom media without profiles has no qualities.
    EXPECT_TRUE(media.at(2)->qualitySettings().isEmpty());
    EXPECT_FALSE(media.at(3)->isCustom());
}

TEST(MVXPrinterModelEpson, MediaOfTheIncludedFileInEverySupportFolder)
{
    SupportFolderFixture folders;
    ASSERT_TRUE(folders.isValid());
    MediaFolderFixtures::writeMediaFolder(folders.userFolder() + "/Media", MediaFolderFixtures::mediaXml());
    // A different type in the system folder shows whether both folders are read: SYS can reach the
    // result only from here.
    SupportFolderFixture::write(folders.systemFolder(), "Media/media.xml",
                                "<media-types><media-type name=\"SYS\"/></media-types>");
    // The href is relative, so the same path is looked up below each support folder and the media
    // found there are merged into one sorted list.
    const MVXPrinterModelEpson model(
        QVariantMap{{"model", "SC-P800"}, {"xi:include", QVariantMap{{"href", "Media/media.xml"}}}});
    LogCapture log;
    // PLPP is not recommended; the inherited media keeps only Normal.
    EXPECT_EQ(mediaNames(model.mediaTypes()),
              (QStringList{"CNVS", "My Glossy", "Premium & Glossy <Photo> Paper", "SYS"}));
    // Without an include the model has no media, even though the files are still in both folders.
    const MVXPrinterModelEpson without(QVariantMap{{"model", "SC-P800"}});
    EXPECT_TRUE(without.mediaTypes().isEmpty());
}

// An Epson printer is sent a sheet size by its page id; a PRO printer (IVEC)
// takes any size the source allows, a size without an IVEC page as a
// user-defined size.
TEST(MVXPrinterModelEpson, EpsonSheetSizesNeedAnIdWhileProPrintersTakeEveryAllowedSize)
{
    // All sizes measure 210 x 297 mm and share a region, so the identifier passed in extra is the
    // only thing that can decide whether one is accepted.
    const auto size = [](const char *name, QVariantMap extra) {
        extra.insert("name", name);
        extra.insert("region", "international");
        extra.insert("width", 210);
        extra.insert("height", 297);
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(extra));
    };
    const QList<std::shared_ptr<MVXPageSize>> table = {size("with id", {{"id", 3}}),
                                                       size("with IVEC", {{"IVEC", 7}}),
                                                       size("bare", {})};
    // These limits are in centimetres: 10 to 33 wide and 12 to 48.3 long, or 100 to 330 mm and 120
    // to 483 mm. A sheet of 210 x 297 mm fits, so the source itself refuses none of the table.
    const auto sheet = MVXPaperSource::paperSourceWithDictionary(
        {{"name", "sheet"},
         {"type", "sheet"},
         {"default", QVariantMap{{"allowed-width", QVariantMap{{"min", 10.0f}, {"max", 33.0f}}},
                                 {"allowed-length", QVariantMap{{"min", 12.0f}, {"max", 48.3f}}}}}});
    // Runs the same source and table for a given manufacturer. The class stays
    // MVXPrinterModelEpson, so any difference in the result comes from the manufacturer entry.
    const auto names = [&](const char *manufacturer) {
        QStringList result;
        const MVXPrinterModelEpson model(QVariantMap{{"manufacturer", manufacturer}, {"model", "M"}});
        for (const auto &s : model.sizesForPaperSource(*sheet, table, {"international"}))
            result.append(s->name());
        return result;
    };
    // An IVEC number does not replace the id for an Epson printer, so "with IVEC" is left out
    // along with "bare".
    EXPECT_EQ(names("EPSON"), QStringList{"with id"});
    EXPECT_EQ(names("CANON"), (QStringList{"with id", "with IVEC", "bare"}));
}
