/*
 * Checks how a Canon printer model turns its database into the advanced settings, paper sources,
 * page sizes and media it offers. The tests build a model from the folder fixture's database, then
 * read its lists or hand it media dictionaries and compare what comes back. The model remembers
 * its known media between calls, and dictionaries can rename or extend them, so the order of
 * dictionaries and of calls matters. The last test goes full circle: it writes a custom media into
 * a package and reads it back through the same model.
 */
#include "printers/canon/MVXPrinterModelCanon.h"

#include "CanonModelFolder.h"
#include "LogCapture.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "media/packages/MVXMediaPackage.h"
#include "printers/manager/MVXPrinter.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Builds one entry as the model's choice lists hold it, with the title stored under the setting's
// own key. "Default" is left out unless it is true, because maps are compared key by key and an
// added false would make an entry unequal.
QVariantMap choice(const char *key, const char *title, quint32 value, bool isDefault = false)
{
    QVariantMap entry{{key, title}, {"value", value}};
    if (isDefault)
        entry.insert("Default", true);
    return entry;
}

// Takes a list of profiles instead of a single one, so that a test can also build a setting with
// two, which the model does not accept.
QVariantMap qualitySetting(const QString &name, const QStringList &profiles)
{
    QVariantList list;
    for (const QString &profile : profiles)
        list.append(QVariantMap{{"url", QUrl::fromLocalFile(profile)}});
    return {{"name", name}, {"color-profiles", list}};
}

// Keeps the order of the list, as the tests also check how the model sorts its media.
QStringList mediaNames(const QList<std::shared_ptr<MVXPrintMedia>> &media)
{
    QStringList names;
    for (const auto &one : media)
        names.append(one->mediaName());
    return names;
}

} // namespace

TEST(MVXPrinterModelCanon, MediaOptionMaskFromCapability51)
{
    struct Case
    {
        quint32 capability;
        quint64 mask;
    };
    // The lowest bit of the mask is set in each case, even for capability 0. The bits 0x4 and
    // 0x200 together add 0xA00, and 0x8 and 0x100 together add 0x1008, while 0x1, 0x2 and 0x10 add
    // nothing.
    for (const Case &c : {Case{0x4 | 0x200, 0xA01}, Case{0, 0x1}, Case{0x8 | 0x100, 0x1009}, Case{0x1 | 0x2 | 0x10, 0x1}}) {
        SCOPED_TRACE(c.capability);
        EXPECT_EQ(MVXPrinterModelCanon::mediaOptionsForCapability(c.capability), c.mask);
    }
}

TEST(MVXPrinterModelCanon, ChoiceListsOfTheAdvancedSettings)
{
    // Page drying offered (0x4) with supported 0x16 and default 0x4; cutting
    // offered (0x200) but with no supported choice; band drying not offered.
    CanonModelFolder folder({{51, 0x4 | 0x200}, {52, 0x16}, {53, 0x4}, {54, 0x6}, {55, 0x2}, {58, 0}, {59, 0x2}});
    ASSERT_TRUE(folder.isValid());
    const auto model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->mediaOptions(), 0xA01u);
    // The supported value is a set of bits, and each one becomes a choice: 0x16 is 2 + 4 + 16, so
    // three entries come out in ascending order. The default 0x4 then marks the entry with value
    // 4.
    EXPECT_EQ(model->pageInkDryingTimes(),
              (QVariantList{choice("page-ink-drying-time", "None", 2),
                            choice("page-ink-drying-time", "30 seconds", 4, true),
                            choice("page-ink-drying-time", "3 minutes", 16)}));
    // Capability 59 still names 0x2 as the default, but with 58 at 0 there is no entry to mark,
    // and the default alone does not create one.
    EXPECT_TRUE(model->cuttingAdjustmentModes().isEmpty());
    // Capabilities 54 and 55 do hold values for band drying, so the empty list shows that the
    // offer in capability 51 is what counts, not a lack of choices.
    EXPECT_TRUE(model->bandInkDryingTimes().isEmpty());
    EXPECT_TRUE(model->rollPaperMargins().isEmpty());

    EXPECT_EQ(model->manufacturer(), "Canon");
    EXPECT_EQ(model->model(), "zAV6400");
    EXPECT_EQ(model->workflowType(), "rgb");
    EXPECT_EQ(model->inkSets(),
              (QVariantList{QVariantMap{{"name", "Default"}, {"descriptive-name", "Canon LUCIA EX"}}}));
}

TEST(MVXPrinterModelCanon, PaperSourcesFromTheMediasBits)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    QStringList names;
    QList<quint64> ids;
    // Started before the sources are listed, so that the check at the end covers what is logged
    // while they are made.
    const LogCapture log;
    for (const auto &source : model->paperSources()) {
        names.append(source->descriptiveName());
        ids.append(source->paperSourceID(false));
        // Each offered source has the user-size limits its page sizes are checked against.
        EXPECT_FALSE(source->maximumPageSizeMM().isEmpty()) << source->paperSourceID(false);
    }
    // The media's bits 2, 4 and 512, by display name.
    EXPECT_EQ(names, (QStringList{"Cut Sheet (Cassette 1)", "Cut Sheet (Cassette 2)", "Roll"}));
    EXPECT_EQ(ids, (QList<quint64>{2, 4, 512}));
    EXPECT_EQ(log.count("error"), 0);
}

// Sizes with a CPCA id go by the model database's record of the id; the
// table's other sheet sizes by the sheet source's size limits (sources 2 and 4
// take 100 x 100 to 330 x 483 mm; source 0x2000 has no limits).
TEST(MVXPrinterModelCanon, PageSizesByCpcaIdAndSourceBitsOrBySizeLimits)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    // With a null `cpca` the entry has no "CPCA" key at all, which sends the size to the check
    // against the source's limits. Width and height default to 210 x 297 for the roll size too, so
    // its result below comes from its id and not from its dimensions.
    const auto size = [](const char *name, const char *cpca, const char *region, double width = 210, double height = 297) {
        QVariantMap entry{{"name", name}, {"width", width}, {"height", height}, {"region", region}};
        if (cpca)
            entry.insert("CPCA", cpca);
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(entry));
    };
    const QList<std::shared_ptr<MVXPageSize>> table = {
        size("A4", "1", "iso"),                      // sources 2 and 4
        size("Roll 24", "87", "iso"),                // 135: sources 512 and 1024
        size("No id", nullptr, "iso"),               // within the cassettes' limits
        size("Large, no id", nullptr, "iso", 420, 594), // beyond them
        size("Unknown id", "99", "iso"),             // not in the model database
        size("Letter", "3", "us"),                   // region not asked for
        size("Letter, no id", nullptr, "us"),        // region not asked for
    };
    // Builds the source directly from its bit instead of taking it from paperSources(), so that a
    // bit none of the model's media use, such as 0x2000, can be tried as well.
    const auto namesFor = [&](quint16 bit) {
        QStringList names;
        for (const auto &offered : model->sizesForPaperSource(MVXPaperSourceCanon(bit, *model->handle()), table, {"iso"}))
            names.append(offered->name());
        return names;
    };
    // "A4" passes by its id and "No id" by its dimensions, as 210 x 297 lies within 330 x 483 and
    // 420 x 594 does not. "Unknown id" would fit by its dimensions too, but a size with an id is
    // not given that second chance.
    EXPECT_EQ(namesFor(2), (QStringList{"A4", "No id"}));
    EXPECT_EQ(namesFor(4), (QStringList{"A4", "No id"}));
    EXPECT_EQ(namesFor(512), QStringList{"Roll 24"}) << "a roll takes no sheet size of the table";
    // Missing limits mean that no size fits, not that every size does.
    EXPECT_EQ(namesFor(0x2000), QStringList{});
}

TEST(MVXPrinterModelCanon, MediaFromMediaDictionaries)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    // "media-type" alone finds a media the model knows, "base-type" derives a new one from a known
    // media, and "inherited-from" makes a custom copy. "Second" builds on "Plain Derived", which
    // the entry before it creates, so these two must stay in this order. An entry with none of the
    // three keys, like "Neither", yields nothing.
    const QVariantList dictionaries = {
        QVariantMap{{"media-type", "Plain Paper"},
                    {"descriptive-name", "Plain"},
                    {"group-name", "Everyday"},
                    {"media-options", QVariantMap{{"page-ink-drying-time", 4}}},
                    {"quality-settings", QVariantList{qualitySetting("normal", {"/p/normal.icc"}),
                                                      qualitySetting("high", {"/p/a.icc", "/p/b.icc"})}}},
        QVariantMap{{"base-type", "Plain Paper"}, {"media-type", "Plain Derived"}, {"descriptive-name", "Derived"}},
        QVariantMap{{"base-type", "Plain Derived"}, {"media-type", "Second"}, {"descriptive-name", "Second Derived"}},
        QVariantMap{{"inherited-from", "Canvas B"}, {"descriptive-name", "My Canvas"}},
        QVariantMap{{"base-type", "Nothing"}, {"media-type", "Orphan"}, {"descriptive-name", "Orphan"}},
        QVariantMap{{"descriptive-name", "Neither"}},
        // The same device media again: its name changes, the rest stays.
        QVariantMap{{"media-type", "Plain Paper"}, {"descriptive-name", "Plain Again"}, {"group-name", "Other"}},
    };
    LogCapture log;
    const auto media = model->mediaTypesFromDictionaries(dictionaries);
    // Seven dictionaries give four media, sorted by display name. "Plain Paper" is named by two of
    // them but is listed once, under the later name.
    EXPECT_EQ(mediaNames(media), (QStringList{"Derived", "My Canvas", "Plain Again", "Second Derived"}));
    EXPECT_EQ(log.count("Warning: 'Orphan' is based on unknown media 'Nothing'"), 1);
    EXPECT_EQ(log.count("Expected exactly one color profile in high"), 1);

    std::shared_ptr<MVXPrintMediaCanon> plain;
    for (const auto &known : model->knownMedia()) {
        if (known->mediaType() == "Plain Paper")
            plain = known;
    }
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->groupName(), "Everyday");
    EXPECT_EQ(plain->pageDryingTime(), 4u);
    // "high" came with two profiles and therefore gets no entry at all, rather than the first of
    // the two.
    EXPECT_EQ(plain->iccProfiles(), (QMap<QString, QUrl>{{"normal", QUrl::fromLocalFile("/p/normal.icc")}}));

    const auto find = [&](const QString &name) {
        for (const auto &one : media) {
            if (one->mediaName() == name)
                return std::static_pointer_cast<MVXPrintMediaCanon>(one);
        }
        return std::shared_ptr<MVXPrintMediaCanon>();
    };
    // Derived media take the base's profiles and are known afterwards; custom ones are not.
    EXPECT_EQ(find("Derived")->iccProfiles(), plain->iccProfiles());
    // The base is recorded by its media type, "Plain Derived", and not by its display name
    // "Derived".
    EXPECT_EQ(find("Second Derived")->baseMediaName(), "Plain Derived");
    EXPECT_TRUE(find("My Canvas")->isCustom());
    EXPECT_TRUE(find("My Canvas")->iccProfiles().isEmpty());
    EXPECT_EQ(find("My Canvas")->baseMediaName(), "Canvas B");
    QStringList known;
    for (const auto &one : model->knownMedia())
        known.append(one->mediaType());
    // Derived media are added behind the four of the database in the order in which they were
    // made. "Orphan" is missing because its base was not found.
    EXPECT_EQ(known, (QStringList{"Plain Paper", "Canvas B", "Proof Paper", "User Fine Art", "Plain Derived", "Second"}));

    // A later call finds the derived media by name and makes a new custom copy.
    const auto again = model->mediaTypesFromDictionaries(
        {QVariantMap{{"media-type", "Second"}, {"descriptive-name", "Second Renamed"}},
         QVariantMap{{"inherited-from", "Canvas B"}, {"descriptive-name", "My Canvas"}}});
    EXPECT_EQ(mediaNames(again), (QStringList{"My Canvas", "Second Renamed"}));
    // `media` still holds the first copy, so its address cannot have been reused and different
    // pointers really mean two objects.
    EXPECT_NE(again.first().get(), find("My Canvas").get());
    // Four media from the database and two derived in the first call: neither the renaming nor the
    // custom copy adds a seventh.
    EXPECT_EQ(model->knownMedia().size(), 6);

    EXPECT_TRUE(model->specialMediaTypes().isEmpty());
}

TEST(MVXPrinterModelCanon, NoModelWithoutADatabaseOrFromADamagedOne)
{
    SupportFolderFixture empty;
    ASSERT_TRUE(empty.isValid());
    MVXCanonDatabase none;
    EXPECT_FALSE(MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, none));

    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    // The file is cut before the database is asked for the model, so the model meets the damaged
    // data and not something read earlier.
    folder.truncateModelDatabase6400(80);
    LogCapture log;
    EXPECT_FALSE(MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database()));
    EXPECT_EQ(log.count("Canon model zAV6400 has no readable media"), 1);
    // The other model of the folder is not affected.
    EXPECT_TRUE(MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model8300, folder.database()));
}

TEST(MVXPrinterModelCanon, ACustomMediaKeepsItsCanonSettingsThroughItsPackage)
{
    CanonModelFolder folder;
    ASSERT_TRUE(folder.isValid());
    const auto model = MVXPrinterModelCanon::initWithModelName(CanonModelFolder::Model6400, folder.database());
    ASSERT_TRUE(model);
    std::shared_ptr<MVXPrintMedia> base;
    for (const auto &media : model->knownMedia()) {
        if (media->mediaType() == "Plain Paper")
            base = media;
    }
    ASSERT_TRUE(base);
    const auto custom = base->copyWithNameIsCustom("My Canvas", true);
    // Given as a media type, since that is how the model looks up the base of a custom media, as
    // with "Canvas B" in the dictionaries above.
    custom->setBaseMediaName(base->mediaType());
    // The five values 4, 8, 16, 2 and 0 all differ, so two settings swapped on the way out or back
    // would be noticed.
    custom->setCuttingAdjustment(4);
    custom->setRollPaperMargin(8);
    custom->setPageDryingTime(16);
    custom->setDryingTime(2);
    custom->setBidirectionalPrint(0);

    const MVXPrinter printer("zAV6400", "CANON", "Canon LUCIA EX", "Office", "192.0.2.20", 0);
    auto package = MVXMediaPackage::customPackageForPrinter(printer, *model);
    ASSERT_TRUE(package);
    ASSERT_TRUE(package.value().writeCustomMedia(*custom, "Default", {}, {}, {}));

    std::shared_ptr<MVXPrintMedia> read;
    // The model makes a new media from the package's dictionaries. It was not handed `custom`
    // itself, so the values checked below must have come through the package.
    for (const auto &media : model->mediaTypesFromDictionaries(package.value().mediaDicts())) {
        if (media->mediaName() == "My Canvas")
            read = media;
    }
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isCustom());
    EXPECT_EQ(read->cuttingAdjustment(), 4u);
    EXPECT_EQ(read->rollPaperMargin(), 8u);
    EXPECT_EQ(read->pageDryingTime(), 16u);
    EXPECT_EQ(read->dryingTime(), 2u);
    EXPECT_EQ(read->bidirectionalPrint(), 0);
}
