/*
 * Checks which paper sources, default source and page sizes an MVXPrinter offers, and when it
 * reports a proofer. The fixture fills a FixedPrinterModel and an in-memory defaults store. A test
 * then selects a media by name, changes a media object or stores a disabled list, and asks the
 * printer again. The media pointers in the fixture are the ones held in model.media, so a change
 * to luster reaches the printer through the model.
 */
#include "printers/manager/MVXPrinter.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "platform/UserDefaults.h"

#include "FixedPrinterModel.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The id sits inside the "default" dictionary as "paper-source-id", and a media's
// preferredSourceID is matched against it: 3 finds the source named "roll".
std::shared_ptr<MVXPaperSource> source(const char *name, const char *type, int id)
{
    return MVXPaperSource::paperSourceWithDictionary(
        {{"name", name}, {"type", type}, {"default", QVariantMap{{"paper-source-id", id}}}});
}

QStringList sourceNames(const QList<std::shared_ptr<MVXPaperSource>> &sources)
{
    QStringList names;
    for (const auto &s : sources)
        names.append(s->name());
    return names;
}

// A model with three sources and three media; "Photo Black" (PK) is the printers' ink set.
class MVXPrinterPaperSourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The printers below carry the descriptive name "Photo Black", while ink set rules use the
        // short name "PK". This entry links the two.
        model.entries = {QVariantMap{{"name", "PK"}, {"descriptive-name", "Photo Black"}}};
        model.sources = {source("sheet", "sheet", 1), source("manual", "sheet", 2), source("roll", "roll", 3)};
        matte = std::make_shared<FixedMedia>("Matte", true, "MK");
        luster = std::make_shared<FixedMedia>("Luster", true);
        // The allowed names pick from model.sources, whose order decides the result: Luster gets
        // manual before roll, and never the sheet.
        luster->allowedSources = {"manual", "roll"};
        glossy = std::make_shared<FixedMedia>("Glossy", true);
        glossy->allowedSources = {"roll"};
        model.media = {matte, luster, glossy};
    }

    // Builds a new printer on every call, so neither a selected media name nor a source list
    // already read from the model carries over from one printer to the next.
    MVXPrinter printer() const
    {
        return MVXPrinter(QStringLiteral("SC-P800"), QStringLiteral("EPSON"), QStringLiteral("Photo Black"),
                          QStringLiteral("Studio"), QStringLiteral("192.0.2.10"), 0);
    }

    FixedPrinterModel model;
    std::shared_ptr<FixedMedia> matte;
    std::shared_ptr<FixedMedia> luster;
    std::shared_ptr<FixedMedia> glossy;
    // Disabled lists are written here under the queue name. The memory backend keeps them out of
    // the user's real settings.
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
};

} // namespace

TEST_F(MVXPrinterPaperSourcesTest, SourcesFollowTheLastSelectedMedia)
{
    MVXPrinter p = printer();
    // With no media selected nothing narrows the list, so the model's three sources come back in
    // their order.
    EXPECT_EQ(sourceNames(p.paperSourcesForPrintQuality(&model, defaults, nullptr)),
              (QStringList{"sheet", "manual", "roll"}));
    p.setLastSelectedMediaName(QStringLiteral("Luster"));
    EXPECT_EQ(sourceNames(p.paperSourcesForPrintQuality(&model, defaults, nullptr)), (QStringList{"manual", "roll"}));
    EXPECT_EQ(p.paperSourceForName(&model, defaults, QStringLiteral("roll"))->name(), QStringLiteral("roll"));
    // The model does have a "sheet" source, but the lookup by name sees only what Luster allows,
    // so the result is null.
    EXPECT_EQ(p.paperSourceForName(&model, defaults, QStringLiteral("sheet")), nullptr);

    // Disabling the chosen media for this queue offers every source again.
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey,
                      QVariantMap{{p.printingQueueName(), QStringList{"Luster type"}}});
    EXPECT_EQ(sourceNames(p.paperSourcesForPrintQuality(&model, defaults, nullptr)),
              (QStringList{"sheet", "manual", "roll"}));
    // The model's list was read once.
    EXPECT_EQ(model.sourcesAsked, 1);
    // A missing model gives an empty list even though this printer has already read its sources
    // once.
    EXPECT_TRUE(p.paperSourcesForPrintQuality(nullptr, defaults, nullptr).isEmpty());
}

TEST_F(MVXPrinterPaperSourcesTest, DefaultSource)
{
    // lusterPrefers is written to the shared luster object in every row, including those where
    // another media is selected. In the Matte row it still decides the result, since the choice
    // falls back to Luster and id 3 is the roll.
    struct Case
    {
        const char *name;
        const char *lastSelected;
        quint64 lusterPrefers;
        QStringList disabled;
        const char *expected;
    };
    // The expected values follow one order of choice: the last selected media if it is enabled and
    // allows the ink set, else the default media, else the model's first source. Within the
    // deciding media a matching preferred id wins over its first allowed source.
    const Case cases[] = {
        // Luster's preferred id 3 is the roll, else the first source it allows.
        {"last media's preferred id", "Luster", 3, {}, "roll"},
        {"last media's first allowed source", "Luster", 0, {}, "manual"},
        {"preferred id of no source", "Luster", 9, {}, "manual"},
        // Matte refuses the PK ink set: the default media (Luster, the first
        // enabled one that allows it) decides.
        {"last media refuses the ink set", "Matte", 3, {}, "roll"},
        {"no last media", "", 0, {}, "manual"},
        // Luster disabled: no last media, Glossy is the default media.
        {"last media disabled", "Luster", 0, {"Luster type"}, "roll"},
        // No media allows the ink set: the first source.
        {"no media fits", "", 0, {"Luster type", "Glossy type"}, "sheet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new printer for each row keeps the previous row's media name out of this one.
        MVXPrinter p = printer();
        p.setLastSelectedMediaName(QString::fromUtf8(c.lastSelected));
        luster->preferredSourceID = c.lusterPrefers;
        // Written even when the row's list is empty, because the store lives through the whole
        // loop and would otherwise keep the list of an earlier row.
        defaults.setValue(MVXPrinter::DisabledPrintMediaKey, QVariantMap{{p.printingQueueName(), c.disabled}});
        const std::shared_ptr<MVXPaperSource> chosen = p.defaultPaperSourceForPrintQuality(&model, defaults, nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->name(), QString::fromUtf8(c.expected));
    }
    // A newly made printer has to read the emptied list from the model. With no source at all the
    // answer is null rather than a fallback.
    model.sources.clear();
    EXPECT_EQ(printer().defaultPaperSourceForPrintQuality(&model, defaults, nullptr), nullptr);
}

TEST_F(MVXPrinterPaperSourcesTest, PageSizesOfRollsAndSheets)
{
    // An invalid QVariant as id leaves the key out altogether, which is how the "No id" entry is
    // made.
    const auto size = [](const char *name, const char *region, double w, double h, QVariant id) {
        QVariantMap entry{{"name", name}, {"region", region}, {"width", w}, {"height", h}};
        if (id.isValid())
            entry.insert("id", id);
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(entry));
    };
    // These sizes are in millimetres, the limits of the sheet source below in centimetres. A2 is
    // 42 cm wide against a maximum of 33, while A4 with 21 x 29.7 cm fits.
    const QList<std::shared_ptr<MVXPageSize>> table = {
        size("A4", "international", 210, 297, 1),     size("Letter", "us", 215.9, 279.4, 2),
        size("No id", "international", 200, 250, {}), size("A2", "international", 420, 594, 3),
        size("L", "japan", 89, 127, 4),               size("A5", "international", 148, 210, 5)};
    const MVXPrinterModelEpson epson(QVariantMap{{"manufacturer", "EPSON"}, {"model", "SC-P800"}});
    // Sheets from 10 x 12 cm to 33 x 48.3 cm.
    const auto sheet = MVXPaperSource::paperSourceWithDictionary(
        {{"name", "sheet"},
         {"type", "sheet"},
         {"default", QVariantMap{{"allowed-width", QVariantMap{{"min", 10.0f}, {"max", 33.0f}}},
                                 {"allowed-length", QVariantMap{{"min", 12.0f}, {"max", 48.3f}}}}}});
    QStringList names;
    for (const auto &s : MVXPrinter::pageSizesForPaperSource(&epson, *sheet, false, table, {"us", "international"}))
        names.append(s->name());
    // No A2 (too large), no sizes without an id, none of Japan's; US first.
    EXPECT_EQ(names, (QStringList{"Letter", "A5", "A4"}));

    // A roll that lists distinct widths gets its sizes from them and not from the table: 33 and
    // 25.4 cm become 330 and 254 mm, in ascending order.
    const auto roll = MVXPaperSource::paperSourceWithDictionary(
        {{"name", "roll"},
         {"type", "roll"},
         {"borderless", QVariantMap{{"allowed-distinct-widths", QVariantList{33.0f, 25.4f}}}}});
    QList<double> widths;
    for (const auto &s : MVXPrinter::pageSizesForPaperSource(&epson, *roll, false, table, {"international"}))
        widths.append(s->sizeInMillimeters().width());
    // The doubles are compared exactly. 25.4f widened to double and then multiplied by ten falls
    // just short of 254, so a change in where the conversion happens can break this line.
    EXPECT_EQ(widths, (QList<double>{254.0, 330.0}));
    EXPECT_TRUE(MVXPrinter::pageSizesForPaperSource(nullptr, *sheet, false, table, {"us"}).isEmpty());
}

TEST_F(MVXPrinterPaperSourcesTest, ProoferNeedsOptionsAndAnAttachedDevice)
{
    // Puts the attached value at byte offset 4 in the host's byte order. The other bytes stay
    // zero, so the two full records differ only in that field.
    const auto record = [](quint32 attached) {
        QByteArray bytes(520, '\0');
        qToUnaligned(attached, bytes.data() + 4);
        return bytes;
    };
    struct Case
    {
        const char *name;
        bool options;
        std::optional<QByteArray> information;
        bool expected;
    };
    // The short record ends after byte 5, inside the four-byte field at offset 4. Its bytes are
    // all non-zero, so reading it without a length check could pass for an attached device.
    const Case cases[] = {
        {"no proofer options", false, record(1), false},
        {"no connection", true, std::nullopt, false},
        {"attached", true, record(1), true},
        {"not attached", true, record(0), false},
        {"short record", true, QByteArray(6, '\1'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.proofer = c.options ? QVariantMap{{"measurements", QVariantList{1}}} : QVariantMap{};
        // Counts the calls to the device. A model without proofer options must be answered without
        // a connection; otherwise one query is enough, even when it brings no record.
        int asked = 0;
        const bool attached = printer().hasProofer(&model, [&](const MVXPrinter &) {
            ++asked;
            return c.information;
        });
        EXPECT_EQ(attached, c.expected);
        EXPECT_EQ(asked, c.options ? 1 : 0);
    }
    // Without a model the answer is false, and the empty callback is not needed for it.
    EXPECT_FALSE(printer().hasProofer(nullptr, {}));
}
