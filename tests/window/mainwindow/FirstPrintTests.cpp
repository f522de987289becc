// A new user's first print, as the program runs it with its default
// settings and nothing installed: the first-start window's add-printer panel
// finds the SC-P800 that the private cupsd's USB back-end lists, installs it
// from the printer files the program brings (no server is set), the raw queue
// is made, the wizard offers the media of the installed printer, and a
// picture placed on the new document is printed into that queue.

#include "document/image/MVXImportedImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/addprinter/MVXPrinterTileControls.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterServices.h"
#include "printers/support/MVXDownloadServers.h"
#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXApplicationDocumentShell.h"
#include "shell/firststart/MVXFirstStartWindowController.h"
#include "shell/wizard/MVXStartWizardWindowController.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/output/MVXOutputRuns.h"

#include "CapturedPages.h"
#include "DocumentWindows.h"
#include "HtmTrace.h"
#include "PrivateServerQueues.h"
#include "SupportFolderFixture.h"
#include "TestCupsServer.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window of kind `Window` that `document` shows; nullptr for none.
template<typename Window>
Window *shownWindowOf(MVXPersistentDocument *document)
{
    for (MVXWindow *window : document ? document->windowControllers() : QList<MVXWindow *>())
        if (auto *found = dynamic_cast<Window *>(window))
            return found;
    return nullptr;
}

// The application as main() makes it, over the process's printer manager and
// installer with the default settings; only the program's own files are
// found in the build, and discovery is left to the panel's USB listing.
class FirstPrintTest : public ::testing::Test
{
protected:
    FirstPrintTest()
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        MVXDownloadServers::setBundledFolder(QStringLiteral(FOLVIO_SERVER_FILES));
        MVXPrinterServices::setShared(&services);
        forgetDocumentWindowState();
        platform::UserDefaults::standard().setValue(MVXFirstStartWindowController::AcceptedLicenseAgreementKey, true);
        shell.setWindowEnvironment(windowEnvironmentOn(scheduler));
        shell.setDocumentController(&documents);
        shell.setPrintManager(&printers());
        MVXApplicationDelegate::Environment environment =
            MVXApplicationDelegate::standardEnvironment(printers(), &documents);
        environment.frontPrinter = [this] { return shell.selectedPrinterForFrontDocument(); };
        environment.openUrl = [](const QUrl &) { return true; };
        delegate = std::make_unique<MVXApplicationDelegate>(std::move(environment));
        delegate->applicationWillFinishLaunching();
        shell.setApplicationDelegate(delegate.get());
        platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
            alerts << alert.messageText;
            return 0;
        });
        platform::AlertPresenter::setSheetPresenter(
            [this](const platform::Alert &alert, QObject *, std::function<void(int)> answered) {
                alerts << alert.messageText;
                answered(0);
            });
    }
    ~FirstPrintTest() override
    {
        documents.closeAllDocuments();
        settleWindows(scheduler);
        for (qsizetype i = printers().configuredPrinters().size(); i > 0; --i)
            printers().removePrinterAt(i - 1);
        platform::AlertPresenter::setPresenter({});
        platform::AlertPresenter::setSheetPresenter({});
        MVXDownloadServers::setBundledFolder({});
    }

    static MVXManagePrinting &printers() { return MVXManagePrinting::sharedPrintManager(); }

    // A picture of two halves.
    QString picture()
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter(&image).fillRect(80, 0, 80, 120, Qt::blue);
        const QString path = cache.filePath(QStringLiteral("two-halves.png"));
        return image.save(path) ? path : QString();
    }

    // First: the support folders (empty) before the process's printer manager reads them.
    SupportFolderFixture folders;
    QTemporaryDir cache;
    // Queues on the private cupsd; the panel lists the USB printers itself.
    PrivateServerQueues services;
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    MVXApplicationDocumentShell shell;
    MVXDocumentController documents{shell};
    std::unique_ptr<MVXApplicationDelegate> delegate;
    QStringList alerts;
};

} // namespace

TEST_F(FirstPrintTest, AUsbPrinterIsAddedFromTheProgramsOwnFilesAndPrintsAPlacedPicture)
{
    ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
    MVXPersistentDocument *document = documents.newDocument();
    auto *firstStart = shownWindowOf<MVXFirstStartWindowController>(document);
    ASSERT_NE(firstStart, nullptr);
    QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);
    MVXAddPrinterViewController *panel = firstStart->addPrinterController();
    ASSERT_NE(panel, nullptr);
    // Of the server's two USB printers, the supported one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->foundPrintersView()->count() == 1; }, 20000));
    QTest::mouseClick(panel->foundTileControls(0)->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstStart->createButton()->isEnabled() || !alerts.isEmpty(); }, 60000));
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    ASSERT_EQ(printers().configuredPrinters().size(), 1);
    const std::shared_ptr<MVXPrinter> printer = printers().configuredPrinters().first();
    EXPECT_EQ(printer->printerModel(), QStringLiteral("SC-P800 Series"));
    EXPECT_EQ(printer->address(), QStringLiteral("usb://EPSON/SC-P800%20Series?serial=F800"));
    const QString queue = printer->printingQueueName();
    EXPECT_TRUE(MVXCupsQueues::printerDictionary(queue).contains(QStringLiteral("printer-state"))) << "its raw queue";

    QTest::mouseClick(firstStart->createButton(), Qt::LeftButton);
    auto *wizard = shownWindowOf<MVXStartWizardWindowController>(document);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->chosenPrinterName(), queue);
    EXPECT_GT(wizard->printOnCollection()->count(), 0) << "the printer's media are offered";
    platform::UserDefaults::standard().setValue(MVXWizardChoice::LastSettingsKey,
                                                QVariantMap{{"printer", queue},
                                                            {"media", QStringLiteral("Epson Stand-in Glossy")},
                                                            {"quality", "Draft"},
                                                            {"source", "sheet"},
                                                            {"size", "A4"},
                                                            {"finestDetails", false}});
    QTest::mouseClick(wizard->loadLastSettingsButton(), Qt::LeftButton);
    ASSERT_TRUE(wizard->createButton()->isEnabled());
    QTest::mouseClick(wizard->createButton(), Qt::LeftButton);

    MVXMainWindowController *window = activeWindowOf(document, scheduler);
    ASSERT_NE(window, nullptr);
    document->document()->addImagesToPageAtImageIndexMousePosition(
        {MVXImportedImage::importWithURL(QUrl::fromLocalFile(picture()))}, nullptr, ~quint64(0), QPointF());
    settleWindows(scheduler);
    ASSERT_TRUE(window->printAction()->isEnabled()) << window->printAction()->toolTip().toStdString();
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return !window->outputRuns()->isPrinting(); }, 120000));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    const std::optional<QByteArray> job = capturedJob(queue);
    ASSERT_TRUE(job.has_value());
    const HtmTrace trace = HtmTrace::decode(*job);
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    const auto bands = std::count_if(trace.events.cbegin(), trace.events.cend(), [](const QVariantMap &event) {
        return event.value(QStringLiteral("event")).toString() == u"BandOut";
    });
    EXPECT_GT(bands, 0);
}
