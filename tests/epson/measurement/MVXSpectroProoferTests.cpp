#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXProofRecords.h"
#include "epson/measurement/MVXSpectroProofer.h"
#include "epson/measurement/MVXSpectroProoferDelegate.h"

#include "AccelStandin.h"
#include "EpsonSupportFolder.h"
#include "HtmTrace.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <stdexcept>

namespace {

// Collects what a run reports, from whichever thread; `onJobText` may act on
// a text (e.g. cancel the run) on the reporting thread.
class Recorder : public MVXSpectroProoferDelegate
{
public:
    void prooferSetPrinterStatusText(MVXSpectroProofer *, const QString &text) override
    {
        std::lock_guard lock(_mutex);
        printerTexts.append(text);
    }
    // The text is stored before the hook runs, so it is recorded even when the hook throws. The
    // hook is copied and called with the lock released: it may cancel the run, which can report
    // again into this object, and a std::mutex must not be locked twice by one thread.
    void prooferSetJobStatusText(MVXSpectroProofer *proofer, const QString &text) override
    {
        std::function<void(MVXSpectroProofer *, const QString &)> hook;
        {
            std::lock_guard lock(_mutex);
            jobTexts.append(text);
            hook = onJobText;
        }
        if (hook)
            hook(proofer, text);
    }
    void prooferSetProgressPercentage(MVXSpectroProofer *, double fraction) override
    {
        std::lock_guard lock(_mutex);
        progress.append(fraction);
    }

    // Returns a copy made under the lock, because another thread may still be adding texts.
    QStringList jobTextsNow()
    {
        std::lock_guard lock(_mutex);
        return jobTexts;
    }
    QStringList printerTextsNow()
    {
        std::lock_guard lock(_mutex);
        return printerTexts;
    }

    // Left empty, texts are just recorded. Set it before the run starts: the tests assign it
    // without taking the lock.
    std::function<void(MVXSpectroProofer *, const QString &)> onJobText;

private:
    std::mutex _mutex;
    QStringList printerTexts;
    QStringList jobTexts;
    QList<double> progress;
};

// Installed in the support folder by SetUp and named in the configuration as the halftone plug-in;
// both have to be the same file.
const QString pluginName = QStringLiteral("SC-P9500_htm.so");

class MVXSpectroProoferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(support.install(pluginName));
        manager = MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"),
                                               QStringLiteral("/app"));
        ASSERT_TRUE(manager);
    }

    // A run's status thread may still hold the proofer, and through it the
    // manager, in its last tick after the run has finished.
    void TearDown() override { standin.waitForStatusThreads(); }

    // The baseline that the tests vary: a complete A4 sheet configuration with margins of 3 mm. It
    // names no chart layout and no document name, so runs built on it show the values used when
    // those are absent.
    static MVXProofConfiguration sheet(const QString &supportFolder)
    {
        MVXProofConfiguration c;
        c.printerModel = QStringLiteral("EPSON SC-P9500 Series");
        c.deviceURI = QStringLiteral("usb://EPSON/SC-P9500%20Series?serial=42");
        c.htmConfig = {{QStringLiteral("htm-plugin"), pluginName},
                       {QStringLiteral("ht-plugin"), QStringLiteral("ht.bin")},
                       {QStringLiteral("mw-plugin"), QStringLiteral("mw.bin")},
                       {QStringLiteral("cdg-plugin"), QStringLiteral("cdg.bin")},
                       {QStringLiteral("isv-tool"), QStringLiteral("ISVTool.bundle")},
                       {QStringLiteral("resource-ids"), QVariantMap{{QStringLiteral("Photo"), 7}}}};
        c.inkSetName = QStringLiteral("Photo");
        c.printerAddress = c.deviceURI;
        c.printColorFormat = 2;
        c.prooferOptions = {{QStringLiteral("drying-block-height"), 10}};
        // Must be the folder into which SetUp installed the plug-in.
        c.htmSetup.supportFolders = {supportFolder};
        c.inputResolution = QSizeF(36, 36); // small pictures keep the run quick
        c.printResolutionH = 720;
        c.printResolutionV = 720;
        c.bitsPerColor = 2;
        c.mediaTypeNumber = 11;
        c.hasPaperSource = true;
        c.paperSourceType = QStringLiteral("sheet");
        c.paperSourceMarginsMM = {3, 3, 3, 3};
        c.paperSourceNumber = 4;
        c.pageSizeMM = QSizeF(210, 297);
        c.pageID = 5;
        c.printerUser = QStringLiteral("Zoë");
        c.printerProduct = QStringLiteral("Folvio");
        c.printerOSVersion = QStringLiteral("Debian 12");
        return c;
    }

    // Prepares a run without starting it, so a test can still change the delegate, the folder or
    // the patch rows. The manager comes from the fixture and serves each run of a test.
    std::shared_ptr<MVXSpectroProofer> run(const MVXProofConfiguration &configuration)
    {
        auto proofer = MVXSpectroProofer::initWithDictionary(configuration);
        proofer->setAccelManager(manager);
        // The data folder does not exist in the new temporary folder, so a run that stores
        // measurements has to create it.
        proofer->setMeasurementFolder(measurements.path() + QStringLiteral("/data"));
        proofer->setDelegate(&recorder);
        // What the progress window sets before it starts the run.
        proofer->setPatchCountX(20);
        proofer->setPatchCountY(2);
        proofer->setDryAction(3);
        proofer->setMeasurementAction(0);
        proofer->setLabelAction(1);
        proofer->setDryDuty(75);
        proofer->setDryingTimeSeconds(150);
        // May run on another thread, so the flag is set under the lock. Nothing here clears it: a
        // test with several runs has to do so before each one.
        proofer->addFinishedObserver([this] {
            std::lock_guard lock(finishedMutex);
            finished = true;
            finishedChanged.notify_all();
        });
        return proofer;
    }

    // Starts the run on a worker thread, as the progress window does, and waits
    // (with a deadline) until it finishes.
    bool startAndWait(const std::shared_ptr<MVXSpectroProofer> &proofer)
    {
        std::thread worker([proofer] { proofer->main(); });
        // main returns once the run is under way or has ended; the wait below covers what the
        // status ticks still do after that.
        worker.join();
        std::unique_lock lock(finishedMutex);
        const bool ok = finishedChanged.wait_for(lock, std::chrono::seconds(120), [this] { return finished; });
        // Detached even after a timeout, because a recorder local to one case is destroyed before
        // the fixture is.
        proofer->setDelegate(nullptr);
        return ok;
    }

    QByteArray measurementFile(const QString &name) const
    {
        QFile file(measurements.path() + QStringLiteral("/data/") + name);
        // A file that is missing or cannot be opened reads as empty, so checks on its content fail
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList measurementFiles() const
    {
        return QDir(measurements.path() + QStringLiteral("/data")).entryList(QDir::Files, QDir::Name);
    }

    // The jobs the halftone plug-in got (one InitJob each), from the bytes that reached Write.
    QList<QVariantMap> halftoneJobs() const
    {
        const HtmTrace trace = HtmTrace::decode(standin.written());
        EXPECT_TRUE(trace.error.isEmpty()) << trace.error.toStdString();
        return trace.named(QStringLiteral("InitJob"));
    }
    // Returns 64 bits because the values start at 0xA0800000, which does not fit a signed 32-bit
    // integer. A job without the entry gives 0.
    static qint64 extendedOptions(const QVariantMap &initJob)
    {
        return initJob.value(QStringLiteral("print")).toMap().value(QStringLiteral("extendedOptions")).toLongLong();
    }

    // Declared before the manager, so it is destroyed after the fixture's reference to the manager
    // has been dropped.
    AccelStandin standin;
    EpsonSupportFolder support;
    QTemporaryDir measurements;
    std::shared_ptr<MVXAccelManager> manager;
    Recorder recorder;
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    bool finished = false;
};

TEST_F(MVXSpectroProoferTest, aRunPrintsTheChartStoresEveryGroupsMeasurementAndPrintsTheLabel)
{
    const auto proofer = run(sheet(support.path()));
    ASSERT_TRUE(startAndWait(proofer));
    EXPECT_TRUE(proofer->isFinished());
    EXPECT_TRUE(standin.checkErrors().isEmpty()) << standin.checkErrors().join(u'\n').toStdString();

    // A4 with 3 mm margins holds 18 rows: the 2 rows of the run fit one page.
    EXPECT_EQ(standin.calls(QStringLiteral("StartPage")).size(), 1);
    EXPECT_EQ(standin.calls(QStringLiteral("EndPage")).size(), 2); // the first answer is "not yet"
    const auto chart = standin.recordAs<ACCEL_CreateChartStruct>("CreateChart");
    EXPECT_EQ(chart.patchCount, 40);

    // One file per chart group, holding the SDK's bytes unchanged (zeros and all).
    EXPECT_EQ(measurementFiles(), (QStringList{QStringLiteral("measure_page1_0.txt"), QStringLiteral("measure_page1_1.txt")}));
    for (int group = 0; group < 2; ++group) {
        const QByteArray bytes = measurementFile(QStringLiteral("measure_page1_%1.txt").arg(group));
        const QByteArray head = QStringLiteral("page 1 group %1\n").arg(group).toUtf8();
        EXPECT_TRUE(bytes.startsWith(head));
        // The heading line, 160 bytes from the SDK and one closing byte. Comparing the size
        // catches data cut off at a zero byte.
        EXPECT_EQ(bytes.size(), head.size() + 160 + 1);
    }

    // The chart job and then the label job reached Write; the label, printed
    // with no rows left, cuts the paper; the chart does not.
    const QList<QVariantMap> jobs = halftoneJobs();
    ASSERT_EQ(jobs.size(), 2);
    // The two values differ only in the bit 0x20, which is the one that asks for the cut.
    EXPECT_EQ(extendedOptions(jobs[0]), 0xA0800000);
    EXPECT_EQ(extendedOptions(jobs[1]), 0xA0800020);
    // The label sits one patch row below the chart: 40 mm + 3 × 12 mm.
    EXPECT_EQ(standin.calls(QStringLiteral("SetLabelOffset")).size(), 1);
    EXPECT_TRUE(standin.callLog().contains(QStringLiteral("  page 1 unit 1 offset 7600")));

    // The SDK-level order of the document.
    const QStringList order{QStringLiteral("SetDriverName"), QStringLiteral("SetOSVersion"),
                            QStringLiteral("SetMediaGlobalCode"), QStringLiteral("StartDoc"),
                            QStringLiteral("SetStatusCallBackIntervalTime"), QStringLiteral("PrintDoc"),
                            QStringLiteral("StartPage"), QStringLiteral("CreateChart"),
                            QStringLiteral("AllocMeasurementData"), QStringLiteral("SetLabelOffset"),
                            QStringLiteral("EndLabel"), QStringLiteral("EndDoc"), QStringLiteral("DeleteDoc"),
                            QStringLiteral("StopStatusCallBack"), QStringLiteral("Close")};
    const QStringList log = standin.callLog();
    qsizetype at = 0;
    for (const QString &entry : order) {
        SCOPED_TRACE(entry.toStdString());
        // The search goes on from the previous match. An entry matches as a whole line or when
        // followed by a space, so a longer name with the same beginning does not count.
        const auto found = std::find_if(log.begin() + at, log.end(),
                                        [&](const QString &line) { return line == entry || line.startsWith(entry + u' '); });
        ASSERT_NE(found, log.end());
        at = found - log.begin();
    }
    EXPECT_TRUE(standin.calls(QStringLiteral("CancelDoc")).isEmpty());
    // Either text will do as proof that the run reached its regular end.
    EXPECT_TRUE(recorder.jobTextsNow().contains(QStringLiteral("Finished")) ||
                recorder.jobTextsNow().contains(QStringLiteral("Cleaning Up")));
    EXPECT_EQ(recorder.printerTextsNow().last(), QStringLiteral("Closing connection"));
}

TEST_F(MVXSpectroProoferTest, theRecordsOfARunCarryItsSettingsAndGeometry)
{
    const auto proofer = run(sheet(support.path()));
    ASSERT_TRUE(startAndWait(proofer));

    const auto doc = standin.recordAs<ACCEL_DocStruct>("StartDoc");
    EXPECT_EQ(doc.pageWidth, 21000);
    EXPECT_EQ(doc.pageHeight, 29700);
    EXPECT_STREQ(doc.userName, "Zoë");
    // The length counts UTF-8 bytes: "Zoë" has 3 characters and 4 bytes.
    EXPECT_EQ(doc.userNameLength, 4u);
    // The configuration gives no document name, so these 11 bytes are a name the run fills in
    // itself.
    EXPECT_EQ(doc.documentNameLength, 11u);
    EXPECT_EQ(doc.measureFlag, 1);
    EXPECT_EQ(doc.labelFlag, 1);
    EXPECT_EQ(doc.applicationLabel, 1);
    // Dry action 3 works through the drying blocks checked below, so the document itself asks for
    // no air or fan time.
    EXPECT_EQ(doc.airDrying + doc.fanDrying, 0);

    const auto chart = standin.recordAs<ACCEL_CreateChartStruct>("CreateChart");
    EXPECT_EQ(chart.resolutionX, 36);
    // Hundredths of a millimetre again: patches of 7 by 12 mm, used because the options hold no
    // chart layout.
    EXPECT_EQ(chart.patchWidth, 700);
    EXPECT_EQ(chart.patchHeight, 1200);
    EXPECT_EQ(chart.pageMargins[0], 300);
    EXPECT_EQ(chart.chartMargins[0], 4000);
    EXPECT_EQ(chart.chartMargins[1], 2900);
    EXPECT_EQ(chart.chartMargins[2], 300);

    // One drying block (2 rows of 12 mm are below the 100 mm block) at the first row's centre.
    EXPECT_TRUE(standin.callLog().contains(QStringLiteral("  blocks 1 records 1")));
    const auto drying = standin.recordAs<ACCEL_ArtificialDryingStruct>("StartPage.drying");
    EXPECT_EQ(drying.seconds, 150);
    EXPECT_EQ(drying.duty, 75);
    // The chart's top margin of 40 mm plus half a patch row of 12 mm.
    EXPECT_EQ(drying.position, 4600);

    const QByteArray measurement = standin.record("StartPage");
    // Has to be fatal: the cast below reads the whole structure from these bytes.
    ASSERT_EQ(measurement.size(), qsizetype(sizeof(ACCEL_MeasurementStruct)));
    const auto *m = reinterpret_cast<const ACCEL_MeasurementStruct *>(measurement.constData());
    EXPECT_EQ(m->pageNumber, 1);
    EXPECT_EQ(m->chartCount, 1);
    EXPECT_EQ(m->charts[0].patchCountX, 20);
    EXPECT_EQ(m->charts[0].patchRows, 2);
    EXPECT_EQ(m->charts[0].firstRowCentre, 4600);
}

TEST_F(MVXSpectroProoferTest, aRollRunPrintsPagesOf140MillimetresUntilEveryRowIsPrinted)
{
    MVXProofConfiguration roll = sheet(support.path());
    roll.paperSourceType = QStringLiteral("roll");
    roll.pageSizeMM = QSizeF(432, 0);
    roll.unboundedHeight = true;
    const auto proofer = run(roll);
    // (140 − 3 − 3 − 40 − 29) ÷ 12: 5 rows a page, so 7 rows need two pages.
    proofer->setPatchCountY(7);
    ASSERT_TRUE(startAndWait(proofer));
    EXPECT_TRUE(standin.checkErrors().isEmpty()) << standin.checkErrors().join(u'\n').toStdString();

    // The configured height is 0 and marked as unbounded, so the 140 mm are the run's own page
    // length for a roll.
    EXPECT_EQ(standin.recordAs<ACCEL_CreateChartStruct>("CreateChart").pageHeight, 14000);
    EXPECT_EQ(standin.calls(QStringLiteral("StartPage")).size(), 2);
    // The second page holds the 2 rows left.
    EXPECT_EQ(standin.recordAs<ACCEL_CreateChartStruct>("CreateChart").patchCount, 40);
    // Two pages with two chart groups each.
    EXPECT_EQ(measurementFiles().size(), 4);
    EXPECT_TRUE(measurementFile(QStringLiteral("measure_page2_1.txt")).startsWith("page 2 group 1\n"));
    // Chart 1, label 1, chart 2, label 2: only the last label cuts.
    const QList<QVariantMap> jobs = halftoneJobs();
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(extendedOptions(jobs[1]), 0xA0800000);
    EXPECT_EQ(extendedOptions(jobs[3]), 0xA0800020);
}

TEST_F(MVXSpectroProoferTest, anInlineUnitThatCannotMeasureLeavesOutMeasurementAndLabels)
{
    // This inline sensor error must be noticed before StartDoc, because the document record
    // already goes out without measuring and labels.
    standin.setILSError(0x8FFFE);
    const auto proofer = run(sheet(support.path()));
    ASSERT_TRUE(startAndWait(proofer));
    EXPECT_TRUE(standin.checkErrors().isEmpty()) << standin.checkErrors().join(u'\n').toStdString();

    const auto doc = standin.recordAs<ACCEL_DocStruct>("StartDoc");
    EXPECT_EQ(doc.measureFlag, 0);
    EXPECT_EQ(doc.labelFlag, 0);
    EXPECT_EQ(doc.applicationLabel, 0);
    const QByteArray measurement = standin.record("StartPage");
    ASSERT_EQ(measurement.size(), qsizetype(sizeof(ACCEL_MeasurementStruct)));
    EXPECT_EQ(reinterpret_cast<const ACCEL_MeasurementStruct *>(measurement.constData())->chartCount, 0);
    EXPECT_TRUE(standin.calls(QStringLiteral("AllocMeasurementData")).isEmpty());
    EXPECT_TRUE(measurementFiles().isEmpty());
    // The chart is still printed; only the label job is missing, and the document ends with EndDoc
    // instead of being cancelled.
    EXPECT_EQ(halftoneJobs().size(), 1);
    EXPECT_EQ(standin.calls(QStringLiteral("EndDoc")).size(), 1);
}

// Runs that end early: each finishes, closes the printer, and leaves no SDK
// document behind.
struct EarlyEnd
{
    const char *name;
    // Runs before the proofer is built, so changes to the configuration reach it. The same
    // references let a case set up failures, scenarios and the recorder's hook.
    std::function<void(AccelStandin &, MVXProofConfiguration &, Recorder &)> arrange;
    // When false, nothing is checked about these two calls.
    bool documentCancelled;  // CancelDoc and DeleteDoc were called
    const char *jobText;     // shown on the way (null: not checked)
    const char *logLine;     // logged (null: not checked)
};

TEST_F(MVXSpectroProoferTest, runsThatEndEarlyFinishAndCloseThePrinter)
{
    const EarlyEnd cases[] = {
        {"CreateChart fails",
         [](AccelStandin &s, MVXProofConfiguration &, Recorder &) { s.setFailure("CreateChart", 0x100031); }, true,
         "Canceling", "CreateChart failed: 0x100031"},
        {"cancelled while page 1 prints",
         [](AccelStandin &s, MVXProofConfiguration &, Recorder &r) {
             // Makes status ticks arrive while CreateChart is still working, so the cancellation
             // comes in the middle of page 1.
             s.setScenario(AccelStandinTickDuringChart);
             r.onJobText = [](MVXSpectroProofer *p, const QString &text) {
                 if (text == QLatin1String("Sending"))
                     p->cancel();
             };
         },
         true, "Canceling", nullptr},
        {"cancelled while drying",
         [](AccelStandin &, MVXProofConfiguration &, Recorder &r) {
             r.onJobText = [](MVXSpectroProofer *p, const QString &text) {
                 // Compares only the beginning, as the text may go on after these words.
                 if (text.startsWith(QLatin1String("Fan Drying")))
                     p->cancel();
             };
         },
         true, "Canceled", "Canceled by the user"},
        {"printer error", [](AccelStandin &s, MVXProofConfiguration &, Recorder &) { s.setScenario(AccelStandinPrinterError); },
         false, "Error", "Error/Other = 2304"},
        {"drying block height 0",
         [](AccelStandin &, MVXProofConfiguration &c, Recorder &) {
             // With no block height the number of drying blocks is 0, and such a run is cancelled
             // instead of printed.
             c.prooferOptions.insert(QStringLiteral("drying-block-height"), 0);
         },
         true, "Canceling", nullptr},
        {"measurement folder not writable",
         [](AccelStandin &, MVXProofConfiguration &, Recorder &) {}, true,
         "The measurement data could not be saved", "Writing measurement data failed"},
        {"no proofer mounted", [](AccelStandin &s, MVXProofConfiguration &, Recorder &) { s.setProoferPresence(0); },
         false, nullptr, "No printer ACCEL"},
        {"printer does not open", [](AccelStandin &s, MVXProofConfiguration &, Recorder &) { s.setFailure("Open", 0x7); },
         false, nullptr, "Open failed: 0x7"},
    };
    for (const EarlyEnd &c : cases) {
        SCOPED_TRACE(c.name);
        AccelStandin fresh; // resets the stand-in
        Recorder caseRecorder;
        MVXProofConfiguration configuration = sheet(support.path());
        c.arrange(fresh, configuration, caseRecorder);
        {
            // The flag is still true from the previous case and would end the next wait at once.
            std::lock_guard lock(finishedMutex);
            finished = false;
        }
        LogCapture log;
        const auto proofer = run(configuration);
        // Replaces the fixture's recorder that run has set, so texts of one case cannot satisfy
        // another.
        proofer->setDelegate(&caseRecorder);
        QTemporaryDir blocked;
        if (QLatin1String(c.name) == QLatin1String("measurement folder not writable")) {
            // A file where the folder should be.
            QFile file(blocked.path() + QStringLiteral("/data"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            proofer->setMeasurementFolder(file.fileName());
        }
        ASSERT_TRUE(startAndWait(proofer));
        EXPECT_TRUE(proofer->isFinished());
        EXPECT_TRUE(fresh.checkErrors().isEmpty()) << fresh.checkErrors().join(u'\n').toStdString();
        if (c.documentCancelled) {
            EXPECT_EQ(fresh.calls(QStringLiteral("CancelDoc")).size(), 1);
            EXPECT_EQ(fresh.calls(QStringLiteral("DeleteDoc")).size(), 1);
        }
        // EndDoc is the regular end of a document, and none of these runs may reach it.
        EXPECT_TRUE(fresh.calls(QStringLiteral("EndDoc")).isEmpty());
        // A printer that did not open gets no check on Close; the session is finalized in either
        // case.
        if (QLatin1String(c.name) != QLatin1String("printer does not open")) {
            EXPECT_EQ(fresh.calls(QStringLiteral("Close")).size(), 1);
        }
        EXPECT_EQ(fresh.calls(QStringLiteral("Finalize")).size(), 1);
        if (c.jobText) {
            EXPECT_TRUE(caseRecorder.jobTextsNow().contains(QLatin1String(c.jobText)))
                << caseRecorder.jobTextsNow().join(u'|').toStdString();
        }
        if (c.logLine) {
            // At least once, since a message may be repeated while the run winds down.
            EXPECT_GE(log.count(QLatin1String(c.logLine)), 1);
        }
        EXPECT_TRUE(measurementFiles().isEmpty());
    }
}

// The start prints page 1 while the SDK's ticks come: the user cancels in
// one of them and the next one sees the cancellation. Neither tick may end
// the run under the start: the document and the session stay until
// CreateChart has answered, and only then is the document cancelled and
// deleted, the ticks stopped and the printer closed, once each. (The
// stand-in notes any call on a deleted document or a finalized session.)
TEST_F(MVXSpectroProoferTest, aCancelSeenWhilePageOnePrintsEndsTheRunOnlyAfterItsChartHasReturned)
{
    standin.setScenario(AccelStandinTickDuringChart);
    recorder.onJobText = [](MVXSpectroProofer *p, const QString &text) {
        if (text == QLatin1String("Sending"))
            p->cancel();
    };
    const auto proofer = run(sheet(support.path()));
    ASSERT_TRUE(startAndWait(proofer));
    EXPECT_TRUE(proofer->isFinished());
    EXPECT_TRUE(standin.checkErrors().isEmpty()) << standin.checkErrors().join(u'\n').toStdString();

    const QStringList log = standin.callLog();
    // Gives -1 for an entry that was not logged, which then fails the comparison with the position
    // of the answer.
    const auto first = [&log](const QString &entry) {
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i] == entry || log[i].startsWith(entry + u' '))
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype ticks = log.indexOf(QStringLiteral("  status ticks came and went while the chart printed"));
    const qsizetype answered = log.indexOf(QStringLiteral("  CreateChart answered 0x800002"));
    ASSERT_GE(ticks, 0);
    ASSERT_GT(answered, ticks);
    for (const char *entry : {"CancelDoc", "DeleteDoc", "StopStatusCallBack", "Close", "Finalize"}) {
        SCOPED_TRACE(entry);
        // Exactly one call each: the tick and the start both learn of the cancellation, but only
        // one of them may clean up.
        EXPECT_EQ(standin.calls(QLatin1String(entry)).size(), 1);
        EXPECT_GT(first(QLatin1String(entry)), answered);
    }
    // Nothing of the chart was printed after the cancel.
    EXPECT_TRUE(standin.written().isEmpty());
    EXPECT_TRUE(measurementFiles().isEmpty());
}

// An exception while the start holds the run (here from a report) ends the
// run: the printer is closed and the run finishes instead of leaving its
// progress window up. One in a tick that only reports while page 1 prints
// leaves the run going: the ticks go on and the run finishes as usual.
TEST_F(MVXSpectroProoferTest, anExceptionInTheStartEndsTheRunAndOneInAReportingTickDoesNot)
{
    struct Case
    {
        const char *name;
        AccelStandinScenario scenario;
        const char *throwOn; // the job text whose report throws, once
        const char *logLine;
        bool runsToTheEnd;
    } cases[] = {
        {"start", AccelStandinNormal, "Creating Chart", "caught an exception while proofing", false},
        {"tick during page 1", AccelStandinTickDuringChart, "Sending", "caught an exception in a status tick", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccelStandin fresh; // resets the stand-in
        fresh.setScenario(c.scenario);
        {
            std::lock_guard lock(finishedMutex);
            finished = false;
        }
        // A folder for each case, so the files of the run that completes are not counted for the
        // other one.
        QTemporaryDir folder;
        Recorder caseRecorder;
        // Shared because the hook is copied for each report, and atomic because reports come from
        // different threads. exchange returns the old value, so only the first matching report
        // throws.
        auto thrown = std::make_shared<std::atomic<bool>>(false);
        caseRecorder.onJobText = [c, thrown](MVXSpectroProofer *, const QString &text) {
            if (text == QLatin1String(c.throwOn) && !thrown->exchange(true))
                throw std::runtime_error("report failed");
        };
        LogCapture log;
        const auto proofer = run(sheet(support.path()));
        proofer->setDelegate(&caseRecorder);
        proofer->setMeasurementFolder(folder.path());
        ASSERT_TRUE(startAndWait(proofer));
        EXPECT_TRUE(thrown->load());
        EXPECT_EQ(log.count(QLatin1String(c.logLine)), 1);
        EXPECT_TRUE(fresh.checkErrors().isEmpty()) << fresh.checkErrors().join(u'\n').toStdString();
        EXPECT_EQ(fresh.calls(QStringLiteral("StopStatusCallBack")).size(), 1);
        EXPECT_EQ(fresh.calls(QStringLiteral("Close")).size(), 1);
        EXPECT_EQ(fresh.calls(QStringLiteral("Finalize")).size(), 1);
        EXPECT_EQ(fresh.calls(QStringLiteral("EndDoc")).size(), c.runsToTheEnd ? 1 : 0);
        // One page with two chart groups gives two files.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.runsToTheEnd ? 2 : 0);
        if (!c.runsToTheEnd) {
            // The "Creating Chart" report comes before the document is started, so there is no
            // document to cancel here, while ticks, printer and session still have to be closed.
            EXPECT_TRUE(fresh.calls(QStringLiteral("StartDoc")).isEmpty());
        }
    }
}

TEST_F(MVXSpectroProoferTest, aRunCancelledBeforeItStartsFinishesWithoutTouchingThePrinter)
{
    const auto proofer = run(sheet(support.path()));
    // The cancellation is remembered until main looks at it. The run must still send its finished
    // notice, or the wait below would time out.
    proofer->cancel();
    ASSERT_TRUE(startAndWait(proofer));
    EXPECT_TRUE(standin.calls(QStringLiteral("Initialize")).isEmpty());
}

TEST(MVXProofRecords, theDocumentRecordFollowsTheRunsActions)
{
    struct Case
    {
        // The first line holds the three actions, the second the fields expected from them. Across
        // the rows, dry action 1 gives 60 for the fan, 2 gives 30 for air, and 0 and 3 give
        // neither. Measurement actions 0 and 1 set the measure flag, while 2 and 7 leave it off.
        // Label action 1 marks the label as the application's, and 2 fills in the label's
        // resolution and page width instead.
        std::int32_t dry, measurement, label;
        std::int32_t firstFlag, air, fan, measure, labelFlag, applicationLabel, labelResolution;
    } cases[] = {
        {3, 0, 1, 1, 0, 0, 1, 1, 1, 0},
        {1, 1, 0, 0, 0, 60, 1, 0, 0, 0},
        {2, 2, 2, 1, 30, 0, 0, 1, 0, 72},
        {0, 7, 2, 1, 0, 0, 0, 1, 0, 72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dry << '/' << c.measurement << '/' << c.label);
        MVXProofLayout layout;
        layout.dryAction = c.dry;
        layout.measurementAction = c.measurement;
        layout.labelAction = c.label;
        // Fractions on purpose: both would round to 73, but the record must hold 72, so the value
        // is cut off.
        layout.inputResolution = QSizeF(72.6, 72.9);
        layout.pageSizeMM = QSizeF(210, 297);
        // The 2000 characters exceed the name field, which must stay empty rather than hold a
        // shortened name.
        const ACCEL_DocStruct d = MVXProofRecords::docStruct(layout, 3, QString(2000, u'x'));
        EXPECT_EQ(d.documentNumber, 3);
        EXPECT_EQ(d.firstFlag, c.firstFlag);
        EXPECT_EQ(d.airDrying, c.air);
        EXPECT_EQ(d.fanDrying, c.fan);
        EXPECT_EQ(d.measureFlag, c.measure);
        EXPECT_EQ(d.labelFlag, c.labelFlag);
        EXPECT_EQ(d.applicationLabel, c.applicationLabel);
        EXPECT_EQ(d.labelResolutionX, c.labelResolution);
        EXPECT_EQ(d.labelPageWidth, c.labelResolution ? 21000 : 0);
        // A user name that does not fit stays empty.
        EXPECT_EQ(d.userNameLength, 0u);
        EXPECT_EQ(d.userName[0], '\0');
    }
}

TEST(MVXProofRecords, pageGeometryAnswersRowsAndDryingBlocksAndRefusesAZeroBlockHeight)
{
    MVXProofLayout layout;
    layout.pageSizeMM = QSizeF(210, 297);
    layout.pageMarginsMM = {3, 3, 3, 3};
    EXPECT_EQ(layout.rowsPerPage(), 18);
    layout.pageSizeMM.setHeight(80); // smaller than the chart margins and one patch
    // 80 − 3 − 3 − 40 − 29 leaves 5 mm, less than one row of 12 mm, so the answer is 0 and not a
    // negative number.
    EXPECT_EQ(layout.rowsPerPage(), 0);

    layout.patchRowsInChart = 18; // 216 mm of patches: three blocks of 100 mm
    // The count is rounded up: 216 ÷ 100 needs a third block for the last 16 mm.
    EXPECT_EQ(MVXProofRecords::dryingBlockCount(layout), 3);
    const auto blocks = MVXProofRecords::dryingStructs(layout, 3);
    // Blocks follow each other at one block height, starting from the centre of the first row at
    // 46 mm: 46, 146 and 246 mm.
    EXPECT_EQ(blocks[2].position, 4600 + 2 * 10000);
    EXPECT_EQ(blocks[2].seconds, 50);
    layout.dryBlockHeight = 0;
    // The height is the divisor, so 0 has to be caught before the division; callers take a count
    // of 0 as a refusal.
    EXPECT_EQ(MVXProofRecords::dryingBlockCount(layout), 0);
    // Put back so that the next 0 can come only from the missing rows.
    layout.dryBlockHeight = 10000;
    layout.patchRowsInChart = 0;
    EXPECT_EQ(MVXProofRecords::dryingBlockCount(layout), 0);
}

TEST(MVXSpectroProofer, theLabelPictureIs1500By400PixelsOfFourBytesWithoutRowGaps)
{
    const QImage picture = MVXSpectroProofer::chartImage(3);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1500, 400));
    // 1500 pixels of 4 bytes fill a line exactly, so the picture can be handed on as one unbroken
    // block.
    EXPECT_EQ(picture.bytesPerLine(), 6000);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));      // the border
    // Five pixels below the top edge and half way across, so the top border has to be thinner than
    // six pixels.
    EXPECT_EQ(picture.pixelColor(750, 5), QColor(Qt::white));    // the background
    EXPECT_EQ(MVXSpectroProofer::printerStatusString(15), QStringLiteral("Initalizing"));
    // A number without a text of its own gets this answer instead of an empty string.
    EXPECT_EQ(MVXSpectroProofer::printerStatusString(1), QStringLiteral("Unknown Error"));
}

} // namespace
