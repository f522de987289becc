/*
 * Runs print jobs against fakes and checks both the bytes a job hands over and the attribute
 * record it fills. Output stands at the receiving end and keeps the blocks it takes, while makeJob
 * sets up a job whose values the single tests then override. A job goes through startJob, sendPage
 * for its pages and endJob; the stream is decoded in two layers, CpcaDecoder for the packets and
 * GaroStreamDecoder for the images inside them, and the planes are compared with the source pages.
 * The settings test needs no stream: it calls validateAttributes and reads the record.
 */
#include "canon/MVXCanonBuildSettings.h"
#include "canon/cpca/MVXCPCAJob.h"

#include "CanonFakes.h"
#include "CpcaDecoder.h"
#include "GaroStreamDecoder.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QLocale>

using canontest::FakeBands;
using canontest::FakeMedia;
using canontest::FakePrinter;

namespace {

// Every block the job hands over; refuses the n-th (1-based) when asked.
struct Output
{
    // Kept apart rather than joined, so a test can check how the job divides its output as well as
    // what it contains.
    std::vector<std::vector<uint8_t>> blocks;
    // 0 refuses nothing, because the number of the next block is at least 1.
    int refuseAt = 0;

    // The returned function holds a pointer to this Output, so the Output must outlive the job:
    // the tests declare it first.
    MVXCPCAJob::OutputBlock block()
    {
        return [this](const uint8_t *bytes, uint64_t count, platform::Error *error) {
            // A refused block is not stored, so the count stands still and the next block would
            // carry the same number; without the reset below it would be refused too.
            if (int(blocks.size()) + 1 == refuseAt) {
                if (error != nullptr)
                    *error = platform::Error{QStringLiteral("folvio.cups.http"), 5, QStringLiteral("refused")};
                refuseAt = -1; // later blocks would be taken: stopping is the job's doing
                return false;
            }
            // Copied here, so the blocks stay readable whatever the job does with its buffer after
            // the call.
            blocks.emplace_back(bytes, bytes + count);
            return true;
        };
    }
    std::vector<uint8_t> stream() const
    {
        std::vector<uint8_t> all;
        for (const auto &block : blocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }
};

// The settings shared by the tests, applied before startJob or validateAttributes. With tray 2 and
// quality 2 the defaults case below expects TrayAlias 2 and Quality 2, so a change here has to be
// followed there.
std::unique_ptr<MVXCPCAJob> makeJob(Output &output, const std::shared_ptr<FakeMedia> &media, const FakePrinter &printer,
                                    const QLocale &locale = QLocale(QLocale::English))
{
    auto job = MVXCPCAJob::create(output.block());
    job->setJobName(QStringLiteral("Portraits"));
    job->setJobOwner(QStringLiteral("ada"));
    job->setPrintMedia(media);
    job->setPrinterHandle(printer, locale);
    job->setMargins(MVXMargins{3, 3, 5, 3});
    job->setInputTray(2);
    job->setInputResolutionQualityResolution(QSizeF(300, 300), MVXQualityResolution{2, 1});
    return job;
}

using Planes = std::vector<std::vector<std::vector<uint8_t>>>;

// The planes of `page` as the printer should see them, with the given rows black.
Planes expectedPlanes(const QImage &page, const std::vector<int> &blackRows)
{
    // Indexed as plane, row, x, the same layout as the decoded images, so the two can be compared
    // directly.
    Planes planes(3);
    for (int y = 0; y < page.height(); ++y) {
        const bool black = std::find(blackRows.begin(), blackRows.end(), y) != blackRows.end();
        for (int p = 0; p < 3; ++p) {
            // The test page has four bytes a pixel: plane p takes byte p of each and the fourth
            // byte goes nowhere. A black row is 0 in all three planes.
            std::vector<uint8_t> row(size_t(page.width()));
            for (int x = 0; x < page.width(); ++x)
                row[x] = black ? 0 : page.constScanLine(y)[4 * x + p];
            planes[p].push_back(row);
        }
    }
    return planes;
}

// The record as CPCA_OpenM2 alone leaves it, to prove that a job did not touch a field without
// writing the encoder's default into the test.
attributesM2 encoderDefaults()
{
    attributesM2 record{};
    CPCA_OpenM2(&record);
    return record;
}

// Where two planar images first differ, for a readable failure.
std::string firstDifference(const Planes &actual, const Planes &expected)
{
    // Plane and row counts are compared before any row is read, so the indexes below exist in both
    // images.
    if (actual.size() != expected.size())
        return "plane counts " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
    for (size_t p = 0; p < actual.size(); ++p) {
        if (actual[p].size() != expected[p].size())
            return "plane " + std::to_string(p) + " has " + std::to_string(actual[p].size()) + " rows, expected " +
                   std::to_string(expected[p].size());
        for (size_t y = 0; y < actual[p].size(); ++y) {
            // Only the first differing row is reported, with each differing x as actual/expected:
            // " x5 0/255" means that pixel 5 came out as 0 where 255 was expected.
            if (actual[p][y] != expected[p][y]) {
                std::string text = "plane " + std::to_string(p) + " differs in row " + std::to_string(y) + ":";
                for (size_t x = 0; x < actual[p][y].size(); ++x) {
                    if (actual[p][y][x] != expected[p][y][x])
                        text += " x" + std::to_string(x) + " " + std::to_string(actual[p][y][x]) + "/" +
                                std::to_string(expected[p][y][x]);
                }
                return text;
            }
        }
    }
    // The tests compare with this exact word, so that a failure prints the difference instead of a
    // bare false.
    return "equal";
}

} // namespace

// The round trip: two pages of different heights go in, and the decoded planes must match them
// pixel for pixel except for the cut lines, which the job draws as black rows.
TEST(MVXCPCAJob, pagesTravelThroughGaroAndCpcaAndDecodeBackWithTheirCutLines)
{
    Output output;
    auto media = std::make_shared<FakeMedia>();
    auto job = makeJob(output, media, FakePrinter{});
    job->setCustomMediaSize(QSizeF(100, 300));
    // Page points at 2 pixels per point: 10.25 pt is row 20 (second band), 50 pt row 100 (third
    // band), 150 pt lies below the page.
    job->setManualCuttingPositions({10.25, 50, 150});
    platform::Error error;
    ASSERT_TRUE(job->startJob(&error)) << qPrintable(error.toString());

    // Noise so the data outgrows a 65534-byte chunk; the second band is taller than the first.
    const QImage first = canontest::testPage(480, 200, 11);
    const QImage second = canontest::testPage(480, 40, 12);
    // The band heights add up to 208 for a page of 200 rows; the comparison below still expects
    // exactly 200.
    FakeBands firstBands(first, {16, 64, 64, 64}, 2.0);
    FakeBands secondBands(second, {32, 32}, 2.0);
    EXPECT_TRUE(job->sendPage(firstBands));
    // Cleared between the pages, so the second page is expected without a black row.
    job->setManualCuttingPositions({});
    EXPECT_TRUE(job->sendPage(secondBands));
    ASSERT_TRUE(job->endJob(&error)) << qPrintable(error.toString());

    const std::vector<uint8_t> stream = output.stream();
    const garotest::CpcaJob cpca = garotest::CpcaDecoder::decode(stream);
    ASSERT_TRUE(cpca.ok()) << cpca.error;
    ASSERT_TRUE(cpca.jobOctets.has_value());
    // The length carried in the stream counts all of it, the header, packet heads and trailer
    // included, and jobOctets() must report the same number.
    EXPECT_EQ(*cpca.jobOctets, stream.size());
    EXPECT_EQ(job->jobOctets(), stream.size());
    // The decoder is told the row width, which is why both pages are 480 pixels wide.
    const garotest::GaroStream garo = garotest::GaroStreamDecoder::decode(cpca.data, 480);
    ASSERT_TRUE(garo.ok()) << garo.error;
    ASSERT_EQ(garo.images.size(), 2u);
    EXPECT_EQ(firstDifference(garo.images[0].planes, expectedPlanes(first, {20, 100})), "equal");
    EXPECT_EQ(firstDifference(garo.images[1].planes, expectedPlanes(second, {})), "equal");
    // Neither makeJob nor this test sets paper saving directly, yet the job is expected to
    // announce it.
    EXPECT_NE(std::find(garo.pjlLines.begin(), garo.pjlLines.end(), "@PJL SET SAVE_PAPER=ON"), garo.pjlLines.end());

    // Header first, trailer last, packets between: a full 65534-byte chunk is a
    // packet of 65533 data bytes and one of 1, each with its 21-byte head.
    ASSERT_GE(output.blocks.size(), 5u);
    // 65533 + 21 = 65554 for the first packet and 1 + 21 = 22 for the second; block 0 is the
    // header.
    EXPECT_EQ(output.blocks[1].size(), 65554u);
    EXPECT_EQ(output.blocks[2].size(), 22u);
    // Shows that the first chunk really was full; with less data the two sizes above would not
    // apply.
    EXPECT_GT(cpca.data.size(), 65534u);
}

// A name is cut at 32 bytes, which is 32 characters on an ASCII panel and 16 UTF-16 units on a
// Unicode one. The same text goes in as job name and owner, and the panel message must carry it
// too.
TEST(MVXCPCAJob, longNamesAreCutToWhatTheEncoderTakes)
{
    struct Case
    {
        const char *name;
        bool unicodePanel;
        QString jobName;
        QByteArray expected; // the JobName field up to its first zero unit or byte
    };
    // 17 units of two bytes make 34, so the last character has to go.
    const QString seventeen = QStringLiteral("\u00e9").repeated(17);
    // 15 characters, then one outside the BMP whose pair would straddle the 32-byte limit.
    const QString straddling = QStringLiteral("a").repeated(15) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("z");
    // Big-endian units: U+00E9 is sent as 00 E9. The literal has to keep its length, since as a
    // plain C string it would end at its leading zero.
    QByteArray sixteenUnits;
    for (int i = 0; i < 16; ++i)
        sixteenUnits += QByteArrayLiteral("\x00\xe9");
    // 15 units take 30 bytes and the pair needs 4 more, 34 in all. The whole pair is dropped, and
    // the field ends at 30 bytes rather than with half a character.
    QByteArray fifteenUnits;
    for (int i = 0; i < 15; ++i)
        fifteenUnits += QByteArrayLiteral("\x00\x61");
    // On an ASCII panel each character outside ASCII becomes one question mark, also the one that
    // takes two UTF-16 units.
    const Case cases[] = {
        {"17 characters on a Unicode panel", true, seventeen, sixteenUnits},
        {"no half surrogate pair", true, straddling, fifteenUnits},
        {"33 ASCII characters", false, QString(33, QLatin1Char('x')), QByteArray(32, 'x')},
        {"non-ASCII on an ASCII panel", false, QStringLiteral("Caf\u00e9 ") + QString::fromUcs4(U"\U0001F600"), "Caf? ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Output output;
        FakePrinter printer;
        printer.unicodePanel = c.unicodePanel;
        auto job = makeJob(output, std::make_shared<FakeMedia>(), printer);
        // Replaces the names makeJob has set; this has to happen before startJob fills the record.
        job->setJobName(c.jobName);
        job->setJobOwner(c.jobName);
        job->setMediaSizeID(5);
        platform::Error error;
        ASSERT_TRUE(job->startJob(&error)) << qPrintable(error.toString());
        const attributesM2 &a = job->attributes();
        EXPECT_EQ(QByteArray(a.JobName, int(c.expected.size())), c.expected);
        // Two zero bytes, because the end of a Unicode name is a whole zero unit; one zero byte
        // could be the upper half of a character.
        EXPECT_EQ(QByteArray(a.JobName + c.expected.size(), 2), QByteArray(2, '\0'));
        EXPECT_EQ(QByteArray(a.PanelMessage, int(c.expected.size())), c.expected);
        EXPECT_EQ(QByteArray(a.JobOwner, int(c.expected.size())), c.expected);
        // A job without a page must still end well.
        EXPECT_TRUE(job->endJob(&error)) << qPrintable(error.toString());
    }
}

// After a refusal the job must stay failed by itself: Output would take the next block, so a job
// that went on would be caught by the block count at the end.
TEST(MVXCPCAJob, theFirstRefusedBlockFailsTheJob)
{
    // Block 1 is the header, 2 the first data packet, 3 the second.
    for (int refuseAt : {1, 2, 3}) {
        SCOPED_TRACE(refuseAt);
        Output output;
        output.refuseAt = refuseAt;
        auto job = makeJob(output, std::make_shared<FakeMedia>(), FakePrinter{});
        job->setCustomMediaSize(QSizeF(100, 300));
        LogCapture log;
        platform::Error error;
        // startJob hands over only the header, so it fails for refusal 1 and succeeds for 2 and 3,
        // which strike while the page is sent.
        const bool started = job->startJob(&error);
        EXPECT_EQ(started, refuseAt != 1);
        FakeBands page(canontest::testPage(480, 200, 3), {64, 64, 64, 64});
        EXPECT_FALSE(job->sendPage(page));
        FakeBands later(canontest::testPage(480, 10, 4), {64});
        EXPECT_FALSE(job->sendPage(later));
        // A failed job must not even ask the source for a band, which spares the rendering of
        // pages nobody will print.
        EXPECT_EQ(later.bandsServed, 0);
        // sendPage has no error argument, so for refusals 2 and 3 this is the first call that can
        // report the cause: the job has to remember it.
        EXPECT_FALSE(job->endJob(&error));
        EXPECT_EQ(error.domain, "folvio.cups.http");
        // Nothing after the refusal, no trailer.
        EXPECT_EQ(int(output.blocks.size()), refuseAt - 1);
    }
}

// Each case changes one group of settings and checks the fields that depend on it. A null function
// leaves the setup of makeJob as it is.
TEST(MVXCPCAJob, settingsFillTheAttributeRecord)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeMedia &, FakePrinter &, QLocale &)> before; // what the job reads
        std::function<void(MVXCPCAJob &)> after;                          // the print path's setters
        std::function<void(const attributesM2 &)> check;
    };
    const Case cases[] = {
        {"defaults", nullptr, nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.JobCreatorID, int32_t(MVXCanonBuildSettings::jobCreatorID()));
             EXPECT_EQ(a.MdType.Orientation, 1);
             EXPECT_EQ(a.QualityOptimizedLevel, 2);
             EXPECT_EQ(a.MediumCuttingType, 1);
             EXPECT_EQ(a.SetJobImpressions, 2);
             EXPECT_EQ(a.JobTimeOnClient.JobTime, 1);
             EXPECT_EQ(a.TrayAlias, 2);
             EXPECT_EQ(a.Quality, 2);
             EXPECT_EQ(a.MdType.Type, 0x0123);
             EXPECT_EQ(a.MediumTypeEx, 0x0456);
             EXPECT_EQ(a.UniqueMediaType[0], 0);
             // -1 is what the field holds when no media value maps to a code, as the case with
             // values outside the mappings shows.
             EXPECT_EQ(a.PageInkDryingTime, -1);
         }},
        {"drying, margin and cutting bits",
         [](FakeMedia &m, auto &, auto &) {
             // Each value is a single bit that has its own encoder code: page drying 16 gives 34,
             // drying 64 gives 14, roll margin 8 gives 17 and cutting 4 gives 21.
             m.pageDrying = 16;
             m.drying = 64;
             m.rollMargin = 8;
             m.cutting = 4;
         },
         nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.PageInkDryingTime, 34);
             EXPECT_EQ(a.BandInkDryingTime, 14);
             EXPECT_EQ(a.RollMediaTopBlank, 17);
             EXPECT_EQ(a.CuttingSpeed, 21);
         }},
        {"values outside the mappings keep the defaults",
         [](FakeMedia &m, auto &, auto &) {
             // 3 has two bits set and fits no single code. The mappings are separate: 16 is known
             // for page drying above but not for the roll margin here.
             m.pageDrying = 3;
             m.drying = 128;
             m.rollMargin = 16;
             m.cutting = 1;
         },
         nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.PageInkDryingTime, -1);
             EXPECT_EQ(a.BandInkDryingTime, -1);
             EXPECT_EQ(a.RollMediaTopBlank, -1);
             EXPECT_EQ(a.CuttingSpeed, -1);
         }},
        {"custom length 150 mm", nullptr, [](MVXCPCAJob &j) { j.setCustomMediaSize(QSizeF(609.65, 150)); },
         [](const attributesM2 &a) {
             // Tenths of a millimetre, cut and not rounded: 609.65 mm is 6096.5 and becomes 6096.
             EXPECT_EQ(a.MdType.Width, 6096u);
             // A length of 150 mm is raised to 203.2 mm, which is 8 inches; the next case, at
             // 203.3 mm, lies just above that and is kept.
             EXPECT_EQ(a.MdType.Height, 2032u);
             EXPECT_EQ(a.MdType.Size, 19);
         }},
        {"custom length 203.3 mm", nullptr, [](MVXCPCAJob &j) { j.setCustomMediaSize(QSizeF(300, 203.3)); },
         [](const attributesM2 &a) { EXPECT_EQ(a.MdType.Height, 2033u); }},
        {"roll width 609.6 mm", nullptr, [](MVXCPCAJob &j) { j.setBorderlessRollWidth(609.6); },
         [](const attributesM2 &a) {
             EXPECT_EQ(a.BorderlessPrint, 2);
             // 609.6 mm has a code. 610 mm is only 0.4 mm off but finds none and gives 65534,
             // while 329.00005 still counts as 329: the match forgives rounding, not a different
             // roll.
             EXPECT_EQ(a.RollWidth, 7);
         }},
        {"roll width 610 mm", nullptr, [](MVXCPCAJob &j) { j.setBorderlessRollWidth(610); },
         [](const attributesM2 &a) { EXPECT_EQ(a.RollWidth, 65534); }},
        {"roll width 329 mm", nullptr, [](MVXCPCAJob &j) { j.setBorderlessRollWidth(329.00005); },
         [](const attributesM2 &a) { EXPECT_EQ(a.RollWidth, 26); }},
        {"no hard disk: the CUPS job carries the copies",
         [](auto &, FakePrinter &p, auto &) {
             p.machine = 7;
             p.group = 9;
         },
         nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.JobCopies, 1);
             EXPECT_EQ(a.COL.Count, 0);
             EXPECT_EQ(a.JobStartExecutionMode, 1);
             // Machine and group go through as the printer gives them, without a mapping.
             EXPECT_EQ(a.JobOutputMachineID, 7);
             EXPECT_EQ(a.JobGroupID, 9);
         }},
        {"hard disk copies",
         [](auto &, FakePrinter &p, auto &) { p.hdd = true; }, [](MVXCPCAJob &j) { j.setNumberOfCopies(4); },
         [](const attributesM2 &a) {
             // With a hard disk the copies go into the record, so the 4 set after makeJob must
             // show here.
             EXPECT_EQ(a.JobCopies, 4);
             EXPECT_EQ(a.COL.Mode, 3);
             EXPECT_EQ(a.COL.Count, 1);
             EXPECT_EQ(a.JobStartMode, 4);
         }},
        {"Japanese without Unicode panel", [](auto &, auto &, QLocale &l) { l = QLocale(QLocale::Japanese); }, nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.CharacterCode, 17);
             EXPECT_EQ(a.CharacterCode2, 3);
         }},
        {"English without Unicode panel", nullptr, nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.CharacterCode, 4);
             EXPECT_EQ(a.CharacterCode2, 3);
         }},
        {"Unicode panel", [](auto &, FakePrinter &p, auto &) { p.unicodePanel = true; }, nullptr,
         [](const attributesM2 &a) {
             EXPECT_EQ(a.CharacterCode, 1000);
             EXPECT_EQ(a.CharacterCode2, 1000);
             // The first three letters of "Portraits" as big-endian units, six bytes.
             EXPECT_EQ(QByteArray(a.JobName, 6), QByteArrayLiteral("\x00P\x00o\x00r"));
         }},
        {"unique media type",
         [](auto &, FakePrinter &p, auto &) { p.uniqueMediaType = true; },
         [](MVXCPCAJob &j) { j.setInputResolutionQualityResolution(QSizeF(600, 600), MVXQualityResolution{4, 2}); },
         [](const attributesM2 &a) {
             EXPECT_EQ(a.UniqueMediaType[0], 0x5A);
             // With a unique media type the job leaves this field at the encoder's default instead
             // of the 0x0456 of the defaults case.
             EXPECT_EQ(a.MediumTypeEx, encoderDefaults().MediumTypeEx);
             EXPECT_EQ(a.Quality, 3);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Output output;
        auto media = std::make_shared<FakeMedia>();
        FakePrinter printer;
        QLocale locale(QLocale::English);
        // Runs before makeJob, which hands the printer and locale to the job; later changes to
        // them might not be seen.
        if (c.before)
            c.before(*media, printer, locale);
        auto job = makeJob(output, media, printer, locale);
        if (c.after)
            c.after(*job);
        // Fills the record without startJob, so these cases produce no output to decode.
        job->validateAttributes();
        c.check(job->attributes());
    }
}
