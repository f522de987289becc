/*
 * Checks how a proof run's settings are read from the palette's print configuration and the
 * printer model, and that they reach the SDK and the halftone plug-in. The first test compares the
 * fields read for a sheet and a roll. The second removes or spoils entries to tell the required
 * ones from the optional ones. The last performs a whole run: the start happens on a worker
 * thread, the run goes on after it returns, and the test waits for the finished notice before it
 * looks at the recorded structures, the jobs and the measurement files.
 */
#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXProofConfiguration.h"
#include "epson/measurement/MVXSpectroProofer.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "AccelStandin.h"
#include "EpsonTestPrinter.h"
#include "HtmTrace.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace {

// The test printer's model with a SpectroProofer: 5 cm drying blocks and, on
// sheets, a chart layout of its own (cm, as the definitions give it).
QVariantMap prooferModelDictionary(QVariantMap dictionary)
{
    // These come back in the last test in hundredths of a millimetre: a top margin of 3.5 cm is
    // 3500 and a patch 0.8 cm wide is 800.
    const QVariantMap chartLayout{
        {"margins", QVariantMap{{"top", 3.5}, {"left", 0.5}, {"bottom", 2.5}, {"right", 0.5}}},
        {"patch-size", QSizeF(0.8, 1.0)}};
    // The dictionary was passed by value, so the test printer's own model stays without a proofer.
    dictionary.insert("spectroproofer",
                      QVariantMap{{"drying-block-height", 5},
                                  {"measurement", QVariantMap{{"auto-sheet", QVariantMap{{"chart-layout", chartLayout}}}}}});
    return dictionary;
}

std::shared_ptr<MVXPageSize> a4()
{
    // The id 9 is followed through the tests: it is read as pageID and arrives in the plug-in's
    // jobs as mediaSize.
    return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
        {{"name", "A4"}, {"region", "custom"}, {"width", 210}, {"height", 297}, {"id", 9}}));
}

class MVXProofConfigurationTest : public ::testing::Test
{
protected:
    EpsonTestPrinter printer;
    // Built from printer, so it has to be declared after it.
    MVXPrinterModelEpson model{prooferModelDictionary(printer.model.dictionary())};
};

TEST_F(MVXProofConfigurationTest, aRunReadsThePrintersModelQualityMediaSourceAndPageOfThePrintConfiguration)
{
    QVariantMap configuration = printer.configuration(printer.sheet, a4());
    // Proof pages keep their margins whatever the palette says of borderless.
    configuration.insert(MVXPrintConfiguration::BorderlessKey, true);
    const auto read = MVXProofConfiguration::fromPrintConfiguration(configuration, model);
    ASSERT_TRUE(read.ok()) << read.error().toString().toStdString();
    const MVXProofConfiguration &c = *read;

    EXPECT_EQ(c.printerModel, QStringLiteral("EPSON SC-P800"));
    EXPECT_EQ(c.deviceURI, QStringLiteral("socket://192.168.1.20/"));
    // The host taken out of the device URI above, without scheme and slash.
    EXPECT_EQ(c.printerAddress, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(c.htmConfig.value("htm-plugin").toString(), QStringLiteral("SC-P800_htm.so"));
    EXPECT_EQ(c.inkSetName, QStringLiteral("PK"));
    EXPECT_EQ(c.printColorFormat.toInt(), 2);
    EXPECT_EQ(c.prooferOptions.value("drying-block-height").toInt(), 5);

    EXPECT_EQ(c.inputResolution, QSizeF(360, 360));
    EXPECT_EQ(c.printResolutionH, 1440u);
    EXPECT_EQ(c.printResolutionV, 720u);
    EXPECT_EQ(c.bitsPerColor, 2u);
    EXPECT_EQ(c.mediaTypeNumber.toInt(), 12);

    EXPECT_TRUE(c.hasPaperSource);
    EXPECT_EQ(c.paperSourceType, QStringLiteral("sheet"));
    // The sheet's own margins, 3 mm at the top and 7 mm at the bottom, still stand although the
    // borderless key was set above.
    EXPECT_DOUBLE_EQ(c.paperSourceMarginsMM.top, 3);
    EXPECT_DOUBLE_EQ(c.paperSourceMarginsMM.bottom, 7);
    EXPECT_EQ(c.paperSourceNumber, 1u);

    EXPECT_EQ(c.pageSizeMM, QSizeF(210, 297));
    EXPECT_FALSE(c.unboundedHeight);
    EXPECT_EQ(c.pageID, 9);

    EXPECT_EQ(c.printerUser, QStringLiteral("Ann Example"));
    EXPECT_EQ(c.printerDocument, QStringLiteral("Prints"));
    EXPECT_EQ(c.printerHost, QStringLiteral("studio"));
    EXPECT_EQ(c.printerProduct, QStringLiteral("Folvio"));
    EXPECT_EQ(c.printerOSVersion, QStringLiteral("Debian 12"));

    // A roll page has no height of its own.
    const auto roll = MVXProofConfiguration::fromPrintConfiguration(
        printer.configuration(printer.roll, printer.rollSize), model);
    ASSERT_TRUE(roll.ok());
    EXPECT_TRUE(roll->unboundedHeight);
    EXPECT_EQ(roll->paperSourceType, QStringLiteral("roll"));
    EXPECT_EQ(roll->paperSourceNumber, 16u);
    // This page size carries no number, unlike the A4 sheet with its 9.
    EXPECT_FALSE(roll->pageID);
}

TEST_F(MVXProofConfigurationTest, whatARunCannotDoWithoutIsNamedAndTheRestMayBeMissing)
{
    struct Case
    {
        const char *name;
        // Changes a configuration that is otherwise complete, so a refusal comes from this one
        // change.
        std::function<void(QVariantMap &)> change;
        const char *error; // null: read
    } cases[] = {
        {"no printer", [](QVariantMap &c) { c.remove(MVXPrintConfiguration::PrinterKey); }, "\"Printer\""},
        {"no quality", [](QVariantMap &c) { c.remove(MVXPrintConfiguration::QualityKey); }, "\"PrinterQuality\""},
        {"no page size", [](QVariantMap &c) { c.remove(MVXPrintConfiguration::PageSizeKey); }, "\"PrinterPageSize\""},
        {"page size without width",
         [](QVariantMap &c) {
             // Here the page size is present but unusable: a height of 297 with a width of 0 must
             // be refused as well.
             c.insert(MVXPrintConfiguration::PageSizeKey,
                      QVariant::fromValue(std::shared_ptr<MVXPageSize>(MVXPageSize::initWithCustomSize({0, 297}))));
         },
         "has no width"},
        {"no media, no paper source, no texts",
         [](QVariantMap &c) {
             c.remove(MVXPrintConfiguration::MediaKey);
             c.remove(MVXPrintConfiguration::PaperSourceKey);
             c.remove(MVXPrintConfiguration::UserKey);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since change edits it in place.
        QVariantMap configuration = printer.configuration(printer.sheet, a4());
        c.change(configuration);
        const auto read = MVXProofConfiguration::fromPrintConfiguration(configuration, model);
        if (c.error) {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().domain, MVXProofErrorDomain);
            // Compares a fragment only: the message has to name the missing key or the missing
            // width, and the rest of its wording is free.
            EXPECT_TRUE(read.error().description.contains(QLatin1String(c.error)))
                << read.error().description.toStdString();
            continue;
        }
        ASSERT_TRUE(read.ok());
        // Optional parts that are missing leave a recognisable empty value: an invalid variant, a
        // false flag, zero margins and a null string.
        EXPECT_FALSE(read->mediaTypeNumber.isValid());
        EXPECT_FALSE(read->hasPaperSource);
        EXPECT_EQ(read->paperSourceMarginsMM.top, 0);
        EXPECT_TRUE(read->printerUser.isNull());
    }
}

// From the palette's print configuration to the printer: the chart and label
// jobs carry the quality, media and paper source, the SDK records the page
// and the model's chart layout, and the measurement lands in its files.
TEST_F(MVXProofConfigurationTest, aRunFromThePrintConfigurationPrintsAndMeasuresWithItsSettings)
{
    AccelStandin standin;
    QTemporaryDir measurements;
    auto read = MVXProofConfiguration::fromPrintConfiguration(printer.configuration(printer.sheet, a4()), model);
    ASSERT_TRUE(read.ok());
    // The print configuration does not bring the plug-in setup, so it is added before the proofer
    // takes the configuration.
    read.value().htmSetup = printer.setup();
    const auto proofer = MVXSpectroProofer::initWithDictionary(read.value());
    proofer->setAccelManager(
        MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"), QStringLiteral("/app")));
    proofer->setMeasurementFolder(measurements.path());
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    // Registered before the start, so a run that finishes quickly is still noticed.
    proofer->addFinishedObserver([&] {
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    });
    // Joining waits for the start only; the thread holds its own reference to the proofer while
    // main runs.
    std::thread([proofer] { proofer->main(); }).join();
    {
        std::unique_lock lock(mutex);
        // The predicate is tested before waiting, so a notice that came during the join is not
        // lost; the deadline turns a run that hangs into a failure.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(120), [&] { return finished; }));
    }
    EXPECT_TRUE(standin.checkErrors().isEmpty()) << standin.checkErrors().join(u'\n').toStdString();

    EXPECT_EQ(standin.calls(QStringLiteral("SetPrinter")), QStringList{QStringLiteral("SetPrinter EPSON SC-P800 (13)")});
    EXPECT_EQ(standin.calls(QStringLiteral("Open")), QStringList{QStringLiteral("Open 4 192.168.1.20 (12)")});
    // value(0) gives an empty string when no such call was made, so the check fails instead of
    // reading past the list.
    EXPECT_TRUE(standin.calls(QStringLiteral("SetDriverName")).value(0).endsWith(QLatin1String(" Folvio (6)")));
    const auto doc = standin.recordAs<ACCEL_DocStruct>("StartDoc");
    // 210 mm in hundredths of a millimetre.
    EXPECT_EQ(doc.pageWidth, 21000);
    EXPECT_EQ(doc.pageHeight, 29700);
    EXPECT_STREQ(doc.userName, "Ann Example");
    const auto chart = standin.recordAs<ACCEL_CreateChartStruct>("CreateChart");
    EXPECT_EQ(chart.resolutionX, 360);
    EXPECT_EQ(chart.patchWidth, 800);
    EXPECT_EQ(chart.patchHeight, 1000);
    EXPECT_EQ(chart.pageMargins[2], 700);   // the sheet's bottom margin
    EXPECT_EQ(chart.chartMargins[0], 3500); // the model's chart margins
    EXPECT_EQ(chart.chartMargins[1], 2500);
    const auto drying = standin.recordAs<ACCEL_ArtificialDryingStruct>("StartPage.drying");
    // The centre of the first patch row: the 35 mm chart margin plus half of the 10 mm patch.
    EXPECT_EQ(drying.position, 3500 + 500);

    // The plug-in's jobs are recovered from the bytes that reached the SDK's Write, so this checks
    // the whole way and not just the configuration.
    const QList<QVariantMap> jobs = HtmTrace::decode(standin.written()).named(QStringLiteral("InitJob"));
    ASSERT_EQ(jobs.size(), 2); // the chart and its label
    for (const QVariantMap &job : jobs) {
        const QVariantMap print = job.value("print").toMap();
        // The label job has to carry the same media, source and quality as the chart job, hence
        // one set of checks for both.
        EXPECT_EQ(print.value("mediaType").toInt(), 12);
        EXPECT_EQ(print.value("mediaSource").toInt(), 1);
        EXPECT_EQ(print.value("mediaSize").toInt(), 9);
        EXPECT_EQ(print.value("colorDepth").toInt(), 2);
        const QVariantList resolution = print.value("printResolution").toList();
        ASSERT_EQ(resolution.size(), 2);
        EXPECT_EQ(resolution[0].toInt(), 1440);
        EXPECT_EQ(resolution[1].toInt(), 720);
    }
    EXPECT_EQ(QDir(measurements.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("measure_page1_0.txt"), QStringLiteral("measure_page1_1.txt")}));
}

} // namespace
