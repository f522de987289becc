// File ▸ Print and Proof of a document window over the fixture printers:
// when they are offered, and proof runs on the stand-in measurement SDK.

#include "window/mainwindow/MVXMainWindowController.h"

#include "AccelStandin.h"
#include "ConfiguredPrintersFixture.h"
#include "DocumentWindows.h"
#include "EpsonSupportFolder.h"
#include "LogCapture.h"
#include "PrinterDefinitionFixtures.h"
#include "ProcessEventsUntil.h"
#include "SupportFolderFixture.h"
#include "TestCupsServer.h"
#include "WorkGate.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXSpectroProofer.h"
#include "epson/measurement/window/MVXProoferWindowController.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "window/output/MVXOutputRuns.h"


#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>

namespace {

// New document windows over the fixture printers.
class OutputCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { windows.setPrintManager(printers.manager()); }

    ConfiguredPrintersFixture printers;
    PrintingWindows windows;
};

} // namespace

// Print and Proof need a configuration the palette can make, and say what
// is missing while it cannot; the toolbar asks through the document.
TEST_F(OutputCommandsTest, PrintAndProofAreOfferedOnceAConfigurationCanBeMade)
{
    MVXMainWindowController *window = windows.newWindow();
    ASSERT_TRUE(window);
    MVXPersistentDocument *document = windows.documents.documents().first();
    QPushButton *button = window->printPalette()->printButton();
    for (QAction *action : {window->printAction(), window->proofAction()}) {
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), QStringLiteral("No printer is selected."));
    }
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(document->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));

    printers.addP800();
    windows.settle();
    EXPECT_TRUE(window->printAction()->isEnabled());
    EXPECT_TRUE(window->proofAction()->isEnabled());
    EXPECT_EQ(window->printAction()->toolTip(), QStringLiteral("Print"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(document->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    EXPECT_EQ(window->printAction()->shortcut(), QKeySequence(QKeySequence::Print));
}

namespace {

// Proof runs: the fixture's SC-P800 (which has SpectroProofer options) with
// a halftone module of this platform, whose plug-in is installed in the
// support folder, on the stand-in SDK.
// The printer's answer comes from the test.
class ProofRunTest : public OutputCommandsTest
{
protected:
    void SetUp() override
    {
        const QString folder = printers.userFolder();
        SupportFolderFixture::write(folder + QStringLiteral("/PrinterDefinitions"),
                                    QStringLiteral("printer-Epson_SC-P800.xml"),
                                    PrinterDefinitionFixtures::epsonPrintingDefinition());
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Plugins")));
        ASSERT_TRUE(QFile::copy(EpsonSupportFolder::standinPath(EpsonSupportFolder::Standin::Full),
                                folder + QStringLiteral("/Plugins/SC-P800_htm.so")));
        OutputCommandsTest::SetUp();
        manager = MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"),
                                               QStringLiteral("/app"));
        ASSERT_TRUE(manager);
        window = windows.newWindow();
        ASSERT_TRUE(window);
        // Chosen by the new document as it comes.
        printers.addP800();
        windows.settle();
        runs = window->outputRuns();
        runs->setEnvironment({[this](const MVXPrinter &) { return informationRecord(); },
                              [this](MVXSpectroProofer &proofer) {
                                  proofer.setAccelManager(manager);
                                  proofer.setMeasurementFolder(measurements.path());
                                  // The sheet keeps the run: the test looks at it through the run's own pointer.
                                  started = proofer.shared_from_this();
                              },
                              {}});
    }

    // The measurement connection's record, asked off the GUI thread.
    std::optional<QByteArray> informationRecord()
    {
        askedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (heldAnswer)
            heldAnswer->wait();
        ++questions;
        QByteArray record(520, '\0');
        const qint32 presence = prooferMounted ? 1 : 0;
        std::memcpy(record.data() + 4, &presence, sizeof presence);
        return record;
    }
    // Proof, and the answer of the printer delivered.
    void proof()
    {
        window->proofAction()->trigger();
        EXPECT_TRUE(runs->isProofing());
        EXPECT_FALSE(window->proofAction()->isEnabled()) << "one proof at a time";
        ASSERT_TRUE(TestCupsServer::waitUntil([&] { return (questions > 0 && !runs->isProofing()) || runs->proofSheet(); }));
    }

    AccelStandin standin;
    std::shared_ptr<MVXAccelManager> manager;
    QTemporaryDir measurements;
    MVXMainWindowController *window = nullptr;
    MVXOutputRuns *runs = nullptr;
    std::atomic<bool> prooferMounted{true};
    std::atomic<bool> askedOnGuiThread{true};
    std::atomic<int> questions{0};
    std::shared_ptr<MVXSpectroProofer> started;
    // When set, the printer answers once it is released.
    std::optional<WorkGate::Waiter> heldAnswer;
};

} // namespace

// A printer without a proofer makes no proof and says nothing about it.
TEST_F(ProofRunTest, WithoutAProoferNothingHappens)
{
    prooferMounted = false;
    proof();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(askedOnGuiThread);
    EXPECT_EQ(runs->proofSheet(), nullptr);
    EXPECT_EQ(started, nullptr);
    EXPECT_TRUE(window->proofAction()->isEnabled());
    EXPECT_TRUE(window->printPalette()->printButton()->isEnabled());
}

// A proof run shows its sheet (Print waits meanwhile), which ends as finished
// when the run has finished.
TEST_F(ProofRunTest, ARunEndsItsSheetAsFinished)
{
    proof();
    EXPECT_FALSE(askedOnGuiThread);
    MVXProoferWindowController *sheet = runs->proofSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_FALSE(window->printPalette()->printButton()->isEnabled());
    EXPECT_TRUE(window->printAction()->isEnabled()) << "a print run may go on beside a proof";
    int ended = 0;
    QObject::connect(sheet, &QDialog::finished, [&](int code) { ended = code; });

    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return ended != 0; }, 120000));
    EXPECT_EQ(ended, MVXProoferWindowController::finishedCode);
    EXPECT_EQ(standin.calls(QStringLiteral("EndLabel")).size(), 1) << "the chart was printed, measured and labelled";
    EXPECT_TRUE(started->isFinished());
    EXPECT_FALSE(started->isCancelled());
    EXPECT_FALSE(runs->isProofing());
    EXPECT_TRUE(window->proofAction()->isEnabled());
    EXPECT_TRUE(window->printPalette()->printButton()->isEnabled());
    EXPECT_EQ(windows.delegate->printManagerWindowController(), nullptr);
}

// Cancel ends the sheet at once and cancels the run.
TEST_F(ProofRunTest, CancelEndsTheSheetAndTheRun)
{
    proof();
    MVXProoferWindowController *sheet = runs->proofSheet();
    ASSERT_TRUE(sheet);
    int ended = 0;
    QObject::connect(sheet, &QDialog::finished, [&](int code) { ended = code; });
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ended, MVXProoferWindowController::cancelledCode);
    EXPECT_TRUE(started->isCancelled());
    EXPECT_FALSE(runs->isProofing());
    EXPECT_TRUE(window->proofAction()->isEnabled());
    sheet->waitForQueue();
}

// The window closes while the printer is being asked: its answer starts nothing.
TEST_F(ProofRunTest, AnAnswerAfterTheWindowClosedStartsNothing)
{
    // However the test ends, the printer answers and its thread is done.
    WorkGate answer([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
    heldAnswer = answer.waiter();
    window->proofAction()->trigger();
    ASSERT_TRUE(runs->isProofing());
    const QPointer<MVXMainWindowController> closing(window);
    window = nullptr;
    runs = nullptr;
    windows.documents.closeAllDocuments();
    ASSERT_TRUE(processEventsUntil([&] { return !closing; }));

    answer.open();
    QThreadPool::globalInstance()->waitForDone();
    processEventsUntil([] { return false; });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(started, nullptr);
}
