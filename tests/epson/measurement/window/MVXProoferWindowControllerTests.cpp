#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXSpectroProofer.h"
#include "epson/measurement/window/MVXProoferWindowController.h"
#include "printers/manager/MVXPrinter.h"

#include "AccelStandin.h"
#include "LogCapture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Delivers the reports the run's threads posted to the GUI thread.
void deliverReports()
{
    // Without arguments this sends the events of every object living in the calling thread, so it
    // has to be called on the GUI thread.
    QCoreApplication::sendPostedEvents();
}

TEST(MVXProoferWindowController, reportsFromAnyThreadReachTheSheetInOrder)
{
    MVXProoferWindowController sheet;
    const MVXPrinter printer(QStringLiteral("SC-P9500 Series"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                             QStringLiteral("Proofing"), QStringLiteral("usb://EPSON/SC-P9500?serial=1"), 0);
    sheet.setPrinter(printer);
    EXPECT_EQ(sheet.printerName()->text(), QStringLiteral("SC-P9500 Series"));

    // The job status is set twice to show the order: the label must end on the second text.
    std::thread worker([&sheet] {
        sheet.prooferSetPrinterStatusText(nullptr, QStringLiteral("Idle"));
        sheet.prooferSetJobStatusText(nullptr, QStringLiteral("Printing page 1 of 1"));
        sheet.prooferSetJobStatusText(nullptr, QStringLiteral("Fan Drying, 90s remaining"));
        sheet.prooferSetProgressPercentage(nullptr, 0.37);
    });
    // After the join every report has been made, so an empty label below is due to queueing and
    // not to a slow worker.
    worker.join();
    // Nothing is touched off the GUI thread.
    EXPECT_TRUE(sheet.jobStatus()->text().isEmpty());
    deliverReports();
    EXPECT_EQ(sheet.printerStatus()->text(), QStringLiteral("Idle"));
    EXPECT_EQ(sheet.jobStatus()->text(), QStringLiteral("Fan Drying, 90s remaining"));
    // The fraction becomes hundredths on the bar: 0.37 gives 37, and 1.0 below gives 100.
    EXPECT_EQ(sheet.progressIndicator()->value(), 37);
    sheet.prooferSetProgressPercentage(nullptr, 1.0);
    deliverReports();
    EXPECT_EQ(sheet.progressIndicator()->value(), 100);

    // A look at the sheet as a user sees it.
    sheet.resize(sheet.sizeHint());
    const QString png = QStringLiteral(FOLVIO_TEST_OUTPUT_DIR "/proofer-sheet.png");
    EXPECT_TRUE(sheet.grab().save(png));
}

class MVXProoferRunSheetTest : public ::testing::Test
{
protected:
    std::shared_ptr<MVXSpectroProofer> proofer()
    {
        MVXProofConfiguration c;
        c.printerModel = QStringLiteral("EPSON SC-P9500 Series");
        c.deviceURI = QStringLiteral("socket://192.168.10.20/");
        c.inputResolution = QSizeF(36, 36);
        c.pageSizeMM = QSizeF(210, 297);
        auto run = MVXSpectroProofer::initWithDictionary(c);
        run->setAccelManager(MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"),
                                                          QStringLiteral("/app")));
        run->setMeasurementFolder(folder.path());
        return run;
    }

    AccelStandin standin;
    QTemporaryDir folder;
};

TEST_F(MVXProoferRunSheetTest, cancelClosesTheSheetAtOnceAndDropsLaterReports)
{
    // The run starts and then waits for the printer's ticks, which this
    // printer gives only once the page is done; the test cancels before.
    MVXProoferWindowController sheet;
    const std::shared_ptr<MVXSpectroProofer> run = proofer();
    sheet.open();
    sheet.startProofOperation(run);
    // Made before the click but delivered after it, so cancelling must also drop reports that are
    // already under way.
    sheet.prooferSetJobStatusText(run.get(), QStringLiteral("Sending"));
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), MVXProoferWindowController::cancelledCode);
    EXPECT_TRUE(run->isCancelled());
    deliverReports();
    EXPECT_TRUE(sheet.jobStatus()->text().isEmpty());
    // The sheet closed without waiting for the run, so wait here, before the run, the sheet and
    // the fixture's folder are destroyed.
    sheet.waitForQueue();
}

TEST_F(MVXProoferRunSheetTest, aRunThatFailsWhileStartingClosesTheSheetAsFinished)
{
    standin.setProoferPresence(0);
    MVXProoferWindowController sheet;
    const std::shared_ptr<MVXSpectroProofer> run = proofer();
    LogCapture log;
    sheet.open();
    sheet.startProofOperation(run);
    // The run has to end first; only then does one delivery bring all its reports to the sheet.
    sheet.waitForQueue();
    deliverReports();
    EXPECT_TRUE(run->isFinished());
    EXPECT_FALSE(sheet.isVisible());
    // A failed start still gives the finished code, so this result alone doesn't tell success from
    // failure.
    EXPECT_EQ(sheet.result(), MVXProoferWindowController::finishedCode);
    // The settings of the sheet went to the run.
    EXPECT_EQ(run->layout().patchCountX, 20);
    EXPECT_EQ(run->patchCountY(), 2);
}

} // namespace
