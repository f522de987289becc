/*
 * Exercises the conversion of print choices into the dictionary a print run takes, and the reading
 * of that dictionary back into a configuration. Table-driven tests first pin the static helpers
 * for page range, auto cut and document name. A fixture then supplies one complete selection,
 * which is built and read back whole, or built with one object missing. The remaining tests load
 * output profiles from files in a temporary folder and read dictionaries with absent or mistyped
 * entries.
 */
#include "printing/operation/MVXPrintConfiguration.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

#include "LogCapture.h"
#include "ProfiledQuality.h"
#include "TestProfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct NamedMedia : MVXPrintMedia
{
    explicit NamedMedia(const QString &name) { setMediaName(name); }
};

// From and To count pages from 1 and include both ends, while the range is a location counted from
// 0 plus a length: 3 to 5 becomes location 2, length 3. To is passed by reference and raised to
// From when it lies below it, as 7 to 5 becomes 7 to 7. It is not lowered to the page count: for 3
// to 20 of 10 pages the length stops at 8, yet To stays 20.
TEST(MVXPrintConfigurationTest, PageRangeFromTheChosenPages)
{
    const struct
    {
        const char *name;
        qsizetype pageCount;
        bool all;
        int from;
        int to;
        MVXPageRange expected;
        // What the caller's To holds after the call; it differs from the input only where To was
        // below From.
        int correctedTo;
    } cases[] = {
        {"all pages", 10, true, 3, 5, {0, 10}, 5},
        {"3 to 5", 10, false, 3, 5, {2, 3}, 5},
        {"3 to 20", 10, false, 3, 20, {2, 8}, 20},
        {"0 to 4", 10, false, 0, 4, {0, 4}, 4},
        {"To below From is raised first", 10, false, 7, 5, {6, 1}, 7},
        {"From beyond the pages left: the last page", 10, false, 12, 15, {9, 1}, 15},
        {"To below 1 leaves no page", 10, false, 0, 0, {0, 0}, 0},
        {"a document without pages", 0, false, 1, 3, {0, 0}, 3},
        {"all pages of no page", 0, true, 1, 1, {0, 0}, 1},
        {"the integer limits", 10, false, INT_MIN, INT_MAX, {0, 10}, INT_MAX},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call may write to it and the table is const.
        int to = c.to;
        const MVXPageRange range = MVXPrintConfiguration::chosenPageRange(c.pageCount, c.all, c.from, to);
        EXPECT_EQ(range.location, c.expected.location);
        EXPECT_EQ(range.length, c.expected.length);
        EXPECT_EQ(to, c.correctedTo);
        // The case with INT_MIN is the critical one: taking 1 from it in int arithmetic would
        // overflow.
        EXPECT_GE(range.location, 0);
    }
}

// Modes outside 0 to 3 give 0, negative ones included, so a mode can't be used as a table index
// unchecked. Mode 2 is the one giving 3, which the dictionary test below relies on.
TEST(MVXPrintConfigurationTest, AutoCutValueOfEachMode)
{
    const struct
    {
        qint32 mode;
        qint32 value;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 1}, {4, 0}, {5, 0}, {-1, 0}, {INT_MIN, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(MVXPrintConfiguration::autoCutForMode(c.mode), c.value);
    }
}

TEST(MVXPrintConfigurationTest, DocumentNameLosesOnlyADocumentTypesExtension)
{
    // One inner list per document type. Extensions match by case: "PDF" is cut because it is
    // listed beside "pdf", whereas "FOLVIO" stays since only the lower-case form is listed. Only
    // the last extension goes, so "Trip.2024.folvio" keeps its ".2024".
    const QList<QStringList> types{{QStringLiteral("folvio")}, {QStringLiteral("pdf"), QStringLiteral("PDF")}};
    const struct
    {
        const char *title;
        const char *name;
    } cases[] = {
        {"Holiday.folvio", "Holiday"},
        {"Holiday.FOLVIO", "Holiday.FOLVIO"},
        {"Scan.PDF", "Scan"},
        {"Notes.txt", "Notes.txt"},
        {"Untitled", "Untitled"},
        {"Trip.2024.folvio", "Trip.2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(MVXPrintConfiguration::documentName(QString::fromUtf8(c.title), types), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(MVXPrintConfiguration::documentName(QStringLiteral("Album.folvio"),
                                                  MVXPrintConfiguration::applicationDocumentTypes()),
              QStringLiteral("Album"));
}

class MVXPrintConfigurationBuildTest : public ::testing::Test
{
protected:
    // Creates new objects on each call, so a test may drop or change one without affecting the
    // next case.
    MVXPrintConfiguration::Selection selection()
    {
        MVXPrintConfiguration::Selection s;
        s.printer = std::make_shared<MVXPrinter>(QStringLiteral("SC-P800"), QStringLiteral("EPSON"), QString(),
                                                 QString(), QString(), 0);
        s.media = std::make_shared<NamedMedia>(QStringLiteral("Premium Glossy"));
        s.quality = std::make_shared<MVXPrintQuality>();
        s.paperSource = std::make_shared<MVXPaperSource>();
        s.pageSize = std::make_shared<MVXPageSize>();
        // The two flags differ so that swapped keys would show, and 3 copies can't be mistaken for
        // the reader's fallback of 1.
        s.finestDetails = true;
        s.borderless = false;
        s.copies = 3;
        return s;
    }
};

// The settings' own objects, every entry of the dictionary the runs take,
// read back into a configuration.
TEST_F(MVXPrintConfigurationBuildTest, HoldsEveryEntryWithTheSettingsObjects)
{
    const MVXPrintConfiguration::Selection s = selection();
    // The third argument is the auto cut mode, not the stored value: mode 2 ends up as 3 under
    // AutoCutKey.
    const auto built = MVXPrintConfiguration::make(s, {2, 3}, 2, QStringLiteral("Album"));
    ASSERT_TRUE(built.ok());
    const QVariantMap c = built->dictionary();
    // Seven entries are checked through the configuration read back and eight by key, 15 in all.
    // An entry added to the dictionary fails here until it gets a check of its own.
    EXPECT_EQ(c.size(), 15);
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(c);
    // Compares pointers: the dictionary must hand back the very objects selected, not equal
    // copies.
    EXPECT_EQ(read.printer, s.printer);
    EXPECT_EQ(read.media, s.media);
    EXPECT_EQ(read.quality, s.quality);
    EXPECT_EQ(read.paperSource, s.paperSource);
    EXPECT_EQ(read.pageSize, s.pageSize);
    EXPECT_EQ(read.pageRange, (MVXPageRange{2, 3}));
    EXPECT_EQ(read.copies, 3);
    EXPECT_EQ(c.value(MVXPrintConfiguration::AutoCutKey).toInt(), 3);
    EXPECT_TRUE(c.value(MVXPrintConfiguration::FinestDetailsKey).toBool());
    EXPECT_FALSE(c.value(MVXPrintConfiguration::BorderlessKey).toBool());
    EXPECT_EQ(c.value(MVXPrintConfiguration::DocumentKey).toString(), QStringLiteral("Album"));
    EXPECT_EQ(c.value(MVXPrintConfiguration::ProductKey).toString(), QStringLiteral("Folvio"));
    EXPECT_EQ(c.value(MVXPrintConfiguration::OSVersionKey).toString(), QStringLiteral("Mac OS X"));
    // The user depends on the account running the test, so only its presence can be checked.
    EXPECT_FALSE(c.value(MVXPrintConfiguration::UserKey).toString().isEmpty());
    EXPECT_EQ(c.value(MVXPrintConfiguration::HostKey).toString(), MVXPrintConfiguration::hostName());
}

TEST_F(MVXPrintConfigurationBuildTest, AMissingSelectionIsNamed)
{
    const struct
    {
        const char *name;
        // A plain function pointer suffices because the lambdas capture nothing.
        void (*drop)(MVXPrintConfiguration::Selection &);
    } cases[] = {
        {"printer", [](MVXPrintConfiguration::Selection &s) { s.printer.reset(); }},
        {"media", [](MVXPrintConfiguration::Selection &s) { s.media.reset(); }},
        {"quality", [](MVXPrintConfiguration::Selection &s) { s.quality.reset(); }},
        {"paper source", [](MVXPrintConfiguration::Selection &s) { s.paperSource.reset(); }},
        {"page size", [](MVXPrintConfiguration::Selection &s) { s.pageSize.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVXPrintConfiguration::Selection s = selection();
        c.drop(s);
        const auto built = MVXPrintConfiguration::make(s, {0, 1}, 4, QString());
        ASSERT_FALSE(built.ok());
        EXPECT_TRUE(built.error().description.contains(QString::fromUtf8(c.name)));
    }
}

// The pages are printed into the quality's profile for the printer's ink set;
// without its data there is no profile to print into, and the error says why,
// naming the file.
TEST(MVXPrintConfigurationTest, OutputProfileIsTheQualitysForTheInkSet)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printer.icc"));
    const QByteArray profile = TestProfiles::printer();
    ASSERT_TRUE(TestProfiles::writeFile(path, profile));
    const ProfiledQuality quality(QStringLiteral("Photo Black"), path);
    const auto loaded = MVXPrintConfiguration::outputProfile(&quality, QStringLiteral("Photo Black"));
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().description);
    EXPECT_EQ(loaded.value(), profile);

    const QString notAProfile = folder.filePath(QStringLiteral("notes.icc"));
    // 200 bytes exceed the 128-byte ICC header, so a length check alone would not reject this
    // file.
    ASSERT_TRUE(TestProfiles::writeFile(notAProfile, QByteArray(200, 'x')));
    QByteArray damaged = profile;
    // The tag count is the 32-bit number right after the 128-byte header. Four bytes replace four,
    // so the file keeps its length and only reading the tag table reveals the damage.
    damaged.replace(128, 4, QByteArray(4, char(0xFF))); // a sound header over a tag count no profile has
    const QString cut = folder.filePath(QStringLiteral("cut.icc"));
    ASSERT_TRUE(TestProfiles::writeFile(cut, damaged));
    // This file is never written.
    const ProfiledQuality missing(QStringLiteral("Photo Black"), folder.filePath(QStringLiteral("gone.icc")));
    const ProfiledQuality notOne(QStringLiteral("Photo Black"), notAProfile);
    const ProfiledQuality truncated(QStringLiteral("Photo Black"), cut);
    const struct
    {
        const char *name;
        const MVXPrintQuality *quality;
        const char *inkSet;
        // Text the error must contain: the file where the quality has one for the ink set,
        // otherwise the ink set itself.
        QString named;
    } failures[] = {
        {"missing file", &missing, "Photo Black", QStringLiteral("gone.icc")},
        {"not a profile", &notOne, "Photo Black", notAProfile},
        {"damaged profile", &truncated, "Photo Black", cut},
        {"none for the ink set", &quality, "Matte Black", QStringLiteral("Matte Black")},
        {"no quality", nullptr, "Photo Black", QStringLiteral("Photo Black")},
    };
    LogCapture log;
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        const auto failed = MVXPrintConfiguration::outputProfile(c.quality, QString::fromLatin1(c.inkSet));
        ASSERT_FALSE(failed.ok());
        EXPECT_TRUE(failed.error().description.startsWith(QLatin1String("Failed to load ICC profile: ")));
        EXPECT_TRUE(failed.error().description.contains(c.named)) << qPrintable(failed.error().description);
    }
}

// Readers of a configuration that lacks an entry or holds something else get
// nothing rather than a wrong object.
TEST(MVXPrintConfigurationTest, ReadersOfMissingOrForeignEntries)
{
    // A string where a printer object belongs, a bare number for the range and a negative copy
    // count; the media entry is absent altogether.
    const QVariantMap foreign{{MVXPrintConfiguration::PrinterKey, QStringLiteral("SC-P800")},
                              {MVXPrintConfiguration::PageRangeKey, 7},
                              {MVXPrintConfiguration::CopiesKey, -2}};
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(foreign);
    EXPECT_EQ(read.printer, nullptr);
    EXPECT_EQ(read.media, nullptr);
    EXPECT_EQ(read.pageRange, MVXPageRange{});
    // Both -2 and an absent entry read as 1, so a run never gets a count below one from these.
    EXPECT_EQ(read.copies, 1);
    EXPECT_EQ(MVXPrintConfiguration::fromDictionary({}).copies, 1);
}

} // namespace
