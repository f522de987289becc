/*
 * Calls the Epson encoder directly, with no print operation or CUPS queue around it, and checks
 * which calls and values reach the test plug-in. The fixture's output block collects the encoder's
 * bytes in spooled, and trace() decodes them into a list of plug-in calls. A full run goes through
 * startJob, startPage, sendBand for each band, endPage or abortPage, and endJob. The buffer and
 * the log last for a whole test, so tests that loop over cases clear the buffer on each pass.
 */
#include "printing/epson/MVXEpsonPrintEncoder.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"

#include "EpsonTestPrinter.h"
#include "HtmTrace.h"
#include "LogCapture.h"
#include "ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A band whose every byte tells its row and column.
QImage band(int width, int rows, int seed)
{
    // The lowest bit is set in every byte, so none is zero and a blanked row would be noticed.
    // With seed 0 the first row starts 1, 1, 3, 3 and the second, 7 further on, starts 7, 9, 9,
    // 11.
    QImage image(width, rows, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < rows; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            row[x] = uchar((seed + y * 7 + x) | 1);
    }
    return image;
}

QByteArray bytesOf(const QImage &image)
{
    // Copies whole scan lines. At four bytes a pixel they need no padding, so a band of 500 by 64
    // pixels gives 128000 bytes.
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

QVariantList rect(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return {left, top, right, bottom};
}

class MVXEpsonPrintEncoderTest : public ::testing::Test
{
protected:
    // Returns null on failure, since a gtest ASSERT cannot be used in a function that returns a
    // value; callers assert on the pointer instead. The job ID 77 is looked for again in the sheet
    // test's job data.
    std::shared_ptr<MVXEpsonPrintEncoder> encoder(const QVariantMap &configuration)
    {
        auto made = MVXEpsonPrintEncoder::create(configuration, printer.model, printer.setup());
        EXPECT_TRUE(made.ok()) << qPrintable(made.ok() ? QString() : made.error().toString());
        if (!made.ok())
            return nullptr;
        (*made)->setJobID(77);
        return *made;
    }
    MVXPrintEncoder::OutputBlock collect()
    {
        // The block keeps a pointer to the fixture and always reports success, so a failing output
        // plays no part in these tests.
        return [this](QByteArrayView bytes) {
            spooled.append(bytes);
            return true;
        };
    }
    HtmTrace trace() const
    {
        // Decodes what has been spooled so far. Calls made while the encoder is destroyed are
        // included only if it is gone by then.
        HtmTrace decoded = HtmTrace::decode(spooled);
        EXPECT_TRUE(decoded.error.isEmpty()) << qPrintable(decoded.error);
        return decoded;
    }

    LogCapture log;
    EpsonTestPrinter printer;
    QByteArray spooled;
};

} // namespace

// A sheet run is one plug-in job: each page a plug-in page with the bands that
// end above the printable limit (the top margin plus the printable height:
// 42 + 250 - 42 - 99 = 151 rows at 360 dpi); progress runs against that limit.
TEST_F(MVXEpsonPrintEncoderTest, SheetRunIsOnePluginJobWithBandsAboveThePrintableLimit)
{
    auto epson = encoder(printer.configuration(printer.sheet, printer.sheetSize, 0, 2));
    ASSERT_TRUE(epson);
    EXPECT_FALSE(epson->usesPageExtentsAndCuts());
    EXPECT_EQ(epson->progressPageCount(2), 2u);
    EXPECT_EQ(epson->resolution(), QSizeF(360, 360));
    ASSERT_TRUE(epson->startJob(collect()).ok());

    QList<QImage> sent;
    QList<std::optional<double>> fractions;
    for (int page = 0; page < 2; ++page) {
        epson->beginPage({});
        ASSERT_TRUE(epson->startPage(QSizeF(100, 50)).ok());
        // The 250 rows of a page come as three bands of 64 and a last one of 58. The first two end
        // at rows 64 and 128, within the limit of 151; the others end at 192 and 250 and are held
        // back, though sendBand still succeeds.
        for (const int top : {0, 64, 128, 192}) {
            const QImage rows = band(500, std::min(64, 250 - top), page * 50 + top);
            const QRectF destination(0, top, 500, rows.height());
            ASSERT_TRUE(epson->sendBand(rows, destination).ok());
            fractions.append(epson->progressAfterBand(destination, 250));
            sent.append(rows);
        }
        ASSERT_TRUE(epson->endPage().ok());
    }
    ASSERT_TRUE(epson->endJob().ok());

    const HtmTrace run = trace();
    EXPECT_EQ(run.names(), (QStringList{"InitJob", "InitPage", "BandOut", "BandOut", "TerminatePage", "InitPage",
                                        "BandOut", "BandOut", "TerminatePage", "DestroyJob"}));
    const QList<QVariantMap> bands = run.named(QStringLiteral("BandOut"));
    ASSERT_EQ(bands.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int page = i / 2;
        const int top = (i % 2) * 64;
        // As wide as the job prints: the 500-dot sheet less its 3 mm (42-dot) side margins.
        EXPECT_EQ(bands[i].value("band").toList(), rect(0, top, 416, top + 64));
        // The clip is counted from the band's own top, so it stays at 0 to 64 while the second
        // band lies at 64 to 128.
        EXPECT_EQ(bands[i].value("clip").toList(), rect(0, 0, 416, 64));
        // Four bands were kept for each page but two arrived, so i = 2 is compared with sent[4],
        // the first band of the second page. The bytes are the full 500-pixel rows, although the
        // rectangles are 416 wide.
        EXPECT_EQ(bands[i].value("rows").toByteArray(), bytesOf(sent[page * 4 + i % 2]));
    }
    // A band that is held back reports no progress at all, not a fraction above 1.
    EXPECT_EQ(fractions.mid(0, 4), (QList<std::optional<double>>{64 / 151.0, 128 / 151.0, std::nullopt, std::nullopt}));

    const QVariantMap print = run.events.first().value("print").toMap();
    EXPECT_EQ(print.value("paperSize").toList(), (QVariantList{qint64(500), qint64(250)}));
    // At 360 dpi, 3 mm is 42 dots and the 7 mm bottom margin 99, which leaves 416 by 109.
    EXPECT_EQ(print.value("printSize").toList(), (QVariantList{qint64(500 - 84), qint64(250 - 42 - 99)}));
    EXPECT_EQ(print.value("extendedOptions").toLongLong(), 0x1);
    EXPECT_EQ(print.value("mediaType").toLongLong(), 12);
    EXPECT_EQ(print.value("mediaSource").toLongLong(), 1);
    EXPECT_EQ(print.value("mediaSize").toLongLong(), 5);
    // Micro weave and high speed from the quality; the media turns bidirectional printing (0x4) off.
    EXPECT_EQ(print.value("microWeave").toLongLong(), 0x1);
    const QVariantMap jobData = print.value("jobData").toMap();
    EXPECT_EQ(jobData.value("jobID").toLongLong(), 77);
    EXPECT_EQ(jobData.value("ownerName").toMap().value("text").toString(), QStringLiteral("Ann Example"));
    EXPECT_EQ(print.value("mediaOptions").toMap().value("paperThickness").toLongLong(), 3);
    EXPECT_EQ(print.value("mediaOptions").toMap().value("numOverprint").toLongLong(), 4);
    EXPECT_EQ(run.named(QStringLiteral("InitPage")).first().value("halftone").toMap().value("halftoneType").toLongLong(),
              3);
    EXPECT_EQ(log.count("extended opts: BR"), 1);
}

// Every plug-in failure is an error naming the call and its status, logged;
// what the plug-in had open is ended when the encoder goes.
TEST_F(MVXEpsonPrintEncoderTest, PluginFailuresNameTheCallAndOpenWorkIsEnded)
{
    // A script names the plug-in call to fail, then optionally which call of that name and the
    // status; otherwise the first one fails with -9. BandOut:2:-5 lets one band through and fails
    // the second with -5. The failed call itself is not in the expected trace.
    const struct
    {
        const char *script;
        const char *error;
        QStringList trace;
    } cases[] = {
        {"InitJob", "startJob failed -9", {}},
        {"InitPage", "startPage failed -9", {"InitJob", "DestroyJob"}},
        {"BandOut:2:-5", "processBits failed -5", {"InitJob", "InitPage", "BandOut", "TerminatePageEx", "DestroyJob"}},
        {"TerminatePage", "endPage failed -9", {"InitJob", "InitPage", "BandOut", "BandOut", "DestroyJob"}},
        {"DestroyJob", "endJob failed -9", {"InitJob", "InitPage", "BandOut", "BandOut", "TerminatePage"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        spooled.clear();
        // The stand-in counts calls per process: each case loads a fresh copy.
        EpsonTestPrinter fresh(QStringLiteral("SC-P800_%1_htm.so").arg(QLatin1String(c.script).left(6)));
        const ScopedEnv fail("FOLVIO_HTM_STANDIN_FAIL", c.script);
        std::optional<platform::Error> error;
        // Keeps the first error and passes success on, so the chain below stops at the call that
        // failed.
        const auto note = [&](const platform::Result<void> &result) {
            if (!result.ok() && !error)
                error = result.error();
            return result.ok();
        };
        {
            // The encoder lives only in this block, because the calls that close an open page or
            // job after a failure must be spooled before the trace is read.
            auto made = MVXEpsonPrintEncoder::create(fresh.configuration(fresh.sheet, fresh.sheetSize), fresh.model,
                                                     fresh.setup());
            ASSERT_TRUE(made.ok());
            MVXEpsonPrintEncoder &epson = **made;
            if (note(epson.startJob(collect())) && note(epson.startPage(QSizeF(100, 50))) &&
                note(epson.sendBand(band(500, 64, 0), QRectF(0, 0, 500, 64))) &&
                note(epson.sendBand(band(500, 64, 1), QRectF(0, 64, 500, 64))) && note(epson.endPage()))
                note(epson.endJob());
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain, QStringLiteral("folvio.epson"));
        EXPECT_EQ(error->description, QLatin1String(c.error));
        // The log is not cleared between cases; a count of 1 works because each case has a
        // different error text.
        EXPECT_EQ(log.count(c.error), 1);
        EXPECT_EQ(trace().names(), c.trace);
    }
}

// A cancelled sheet page ends with the plug-in's abort and the job still ends;
// on a roll the segment's plug-in job ends with it.
TEST_F(MVXEpsonPrintEncoderTest, CancelledPagesAbort)
{
    for (const bool onRoll : {false, true}) {
        SCOPED_TRACE(onRoll);
        spooled.clear();
        auto epson = encoder(onRoll ? printer.configuration(printer.roll, printer.rollSize)
                                    : printer.configuration(printer.sheet, printer.sheetSize));
        ASSERT_TRUE(epson);
        ASSERT_TRUE(epson->startJob(collect()).ok());
        epson->beginPage({});
        ASSERT_TRUE(epson->startPage(QSizeF(100, 50)).ok());
        ASSERT_TRUE(epson->sendBand(band(500, 64, 0), QRectF(0, 0, 500, 64)).ok());
        epson->abortPage();
        ASSERT_TRUE(epson->endJob().ok());
        // With the encoder gone before the trace is read, a page or job ended a second time would
        // show up as an extra call.
        epson.reset();
        EXPECT_EQ(trace().names(),
                  (QStringList{"InitJob", "InitPage", "BandOut", "TerminatePageEx", "DestroyJob"}));
    }
}

// A model whose plug-in wants the print-head calibration gets it before the
// job and the micro-weave bit 0x100; a failed calibration is only logged.
TEST_F(MVXEpsonPrintEncoderTest, CalibrationRunsBeforeTheJobAndItsFailureIsOnlyLogged)
{
    // The passing case has to come first: the log carries over between passes, and the count of 0
    // would not hold after a failure.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        spooled.clear();
        QTemporaryDir dir;
        const QString request = dir.filePath(QStringLiteral("calibration.cbor"));
        const ScopedEnv calibration("FOLVIO_HTM_STANDIN_CALIB", request.toUtf8());
        // No plug-in call is named none, so that pass runs without a failure.
        const ScopedEnv fail("FOLVIO_HTM_STANDIN_FAIL", fails ? "GetCalibData" : "none");
        // The model dictionary is the same as in the other tests; only the plug-in's file name
        // differs. The 0 or 1 in it gives each pass a file of its own.
        EpsonTestPrinter calibrating(QStringLiteral("SC-P5000_%1_htm.so").arg(int(fails)));
        auto made = MVXEpsonPrintEncoder::create(calibrating.configuration(calibrating.sheet, calibrating.sheetSize),
                                                 calibrating.model, calibrating.setup());
        ASSERT_TRUE(made.ok());
        ASSERT_TRUE((*made)->startJob(collect()).ok());
        EXPECT_EQ(QFile::exists(request), !fails);
        EXPECT_EQ(log.count("print head calibration failed -9"), fails ? 1 : 0);
        const HtmTrace run = trace();
        // The job is still open and the encoder alive, so InitJob is the only entry; the
        // calibration leaves none of its own.
        ASSERT_EQ(run.names(), QStringList{"InitJob"});
        // This is 0x1 from the quality plus the calibration bit 0x100, which stays set even when
        // the calibration fails.
        EXPECT_EQ(run.events.first().value("print").toMap().value("microWeave").toLongLong(), 0x101);
    }
}
