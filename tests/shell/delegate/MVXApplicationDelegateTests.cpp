/*
 * Drives the application's central object the way the program does: files handed over, a second
 * start, and the commands that open its windows and the manual. The fixture gives it an
 * environment in which the front printer, the taker of pictures, the request for attention and the
 * browser are functions that read or write fields of the fixture, so a test sets a field, calls
 * the delegate and looks at what was recorded or which window is there. Documents open through a
 * document controller over fake windows. Some checks run the event loop first, since closed
 * windows are deleted only when events run.
 */
#include "shell/application/MVXApplicationDelegate.h"

#include "PreferencesTestEnvironment.h"

#include "FakeDocumentShell.h"
#include "FakeStartWizard.h"
#include "LogCapture.h"
#include "ProcessEventsUntil.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "media/window/MVXMediaManagerWindowController.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "shell/about/MVXAboutWindowController.h"
#include "shell/application/MVXPlugInInstaller.h"
#include "shell/preferences/MVXPreferenceToolbar.h"

#include "platform/AlertPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Model, maker and ink are the same for each, so only description and address tell two of them
// apart.
MVXPrinter p800(const QString &description, const QString &address)
{
    return MVXPrinter(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"), QStringLiteral("Photo Black"),
                      description, address, 0);
}

// The delegate over two configured printers, the front window's printer
// chosen by the test, and documents opened through fake windows.
class ApplicationDelegateTest : public ::testing::Test
{
protected:
    ApplicationDelegateTest()
    {
        env.manager({p800(QStringLiteral("Studio"), QStringLiteral("192.0.2.71")),
                     p800(QStringLiteral("Office"), QStringLiteral("192.0.2.72"))});
        MVXApplicationDelegate::Environment environment(env.defaults(), env.manager(), &documents);
        // Asked anew at each call, so a test can choose the printer after the delegate was made.
        environment.frontPrinter = [this] { return frontPrinter; };
        // Appends the whole list as one entry, so the size of plugInImages counts hand-overs and
        // not pictures.
        environment.takePlugInImages = [this](const QStringList &paths) { plugInImages << paths; };
        environment.requestAttention = [this] { ++attentionRequests; };
        // Records the address even when the answer is that no browser took it.
        environment.openUrl = [this](const QUrl &url) {
            opened << url;
            return browserOpens;
        };
        environment.makeAddPrinterPanel = [this] { return env.makeAddPrinterPanel(); };
        environment.localeName = QStringLiteral("de_CH");
        delegate = std::make_unique<MVXApplicationDelegate>(std::move(environment));
        delegate->applicationWillFinishLaunching();
    }

    ~ApplicationDelegateTest() override
    {
        // The delegate goes first, while the documents, settings and printers it was given still
        // exist; the documents are closed after it.
        delegate.reset();
        documents.closeAllDocuments();
        // The condition never comes true, so this runs events until the helper gives up, which
        // lets deferred deletions happen before the fixture's members go.
        processEventsUntil([] { return false; });
    }

    std::shared_ptr<MVXPrinter> printer(int index) { return env.manager().configuredPrinters().at(index); }

    // Saves a document file with one MVXDocument in it and returns its path. The check is not a
    // fatal one because those cannot stand in a function that returns a value.
    QString storedDocument(const QString &name) const
    {
        store::ManagedObjectContext context(gen::documentModel());
        MVXDocument::insertInManagedObjectContext(&context);
        EXPECT_TRUE(context.saveAs(folder.filePath(name)).ok());
        return folder.filePath(name);
    }

    PreferencesTestEnvironment env;
    // Declared before documents, which is built on it and has to be destroyed first.
    FakeDocumentShell shell;
    MVXDocumentController documents{shell};
    QTemporaryDir folder;
    std::shared_ptr<MVXPrinter> frontPrinter;
    QList<QStringList> plugInImages;
    int attentionRequests = 0;
    QList<QUrl> opened;
    // What the browser answers: whether it took the address.
    bool browserOpens = true;
    std::unique_ptr<MVXApplicationDelegate> delegate;
};

} // namespace

TEST_F(ApplicationDelegateTest, HandedOverFilesOpenOrGoToTheDocumentWindows)
{
    const QString first = storedDocument(QStringLiteral("attempt_2.folvio"));
    const QString second = storedDocument(QStringLiteral("b.folvio"));
    // These paths have no files behind them; the name alone sends them to the document windows.
    const QString pictures[] = {folder.filePath(QStringLiteral("temp_1.tif")), folder.filePath(QStringLiteral("temp_2.tif"))};

    EXPECT_TRUE(delegate->openFiles({pictures[0], pictures[1]}));
    EXPECT_EQ(plugInImages, (QList<QStringList>{{pictures[0], pictures[1]}})) << "both, in one hand-over";
    EXPECT_EQ(attentionRequests, 1);
    EXPECT_TRUE(documents.documents().isEmpty());

    // The text file is neither document nor picture. It is passed over and does not turn the
    // answer to false.
    EXPECT_TRUE(delegate->openFiles({first, second, folder.filePath(QStringLiteral("notes.txt"))}));
    ASSERT_EQ(documents.documents().size(), 2) << "both documents open";
    EXPECT_EQ(documents.documents().at(0)->fileURL(), QUrl::fromLocalFile(first));
    EXPECT_EQ(documents.documents().at(1)->fileURL(), QUrl::fromLocalFile(second));
    EXPECT_EQ(plugInImages.size(), 1) << "a document named with the mark is no picture";

    QFile unreadable(folder.filePath(QStringLiteral("broken.folvio")));
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly));
    // The ending is right but the content is not, so the path is taken for a document and the
    // failure comes from opening it.
    unreadable.write("not a document");
    unreadable.close();
    LogCapture log;
    EXPECT_FALSE(delegate->openFiles({unreadable.fileName()}));
    EXPECT_EQ(documents.documents().size(), 2);
}

// Started again without files, the program shows a window: a new document
// when none is open, else the open one's window comes to the front and
// nothing is added.
TEST_F(ApplicationDelegateTest, AStartWithoutFilesShowsAWindow)
{
    delegate->reopen();
    ASSERT_EQ(documents.documents().size(), 1) << "a new document";
    const QList<MVXWindow *> windows = documents.documents().first()->windowControllers();
    ASSERT_EQ(windows.size(), 1);
    auto *wizard = dynamic_cast<FakeStartWizard *>(windows.first());
    ASSERT_TRUE(wizard);
    // Only the difference is compared later, as the first showing may count more than once.
    const int shown = wizard->timesShown();
    EXPECT_GE(shown, 1);

    delegate->reopen();
    EXPECT_EQ(documents.documents().size(), 1);
    EXPECT_EQ(wizard->timesShown(), shown + 1) << "to the front";
}

TEST_F(ApplicationDelegateTest, PreferencesOpenOnThePrinterPaneUnlessAMenuItemAsks)
{
    // General is stored so that the two ways of opening end on different panes: true keeps the
    // stored one, false goes to the printer pane, even in a window that is already open.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, MVXPreferenceToolbar::GeneralIdentifier);
    delegate->openPreferencesPanel(true);
    MVXPreferencesWindowController &preferences = delegate->preferencesWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences.window()));
    EXPECT_EQ(preferences.toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::GeneralIdentifier);

    delegate->openPreferencesPanel(false);
    EXPECT_EQ(&delegate->preferencesWindowController(), &preferences) << "made once";
    EXPECT_EQ(preferences.toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::PrinterIdentifier);
}

TEST_F(ApplicationDelegateTest, AddPrinterChoosesThePrinterPaneOnlyWhenTheWindowIsNew)
{
    // The new window would come up on General, so ending on the printer pane is the work of
    // addNewPrinter.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, MVXPreferenceToolbar::GeneralIdentifier);
    delegate->addNewPrinter();
    MVXPreferencesWindowController &preferences = delegate->preferencesWindowController();
    EXPECT_EQ(preferences.toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::PrinterIdentifier);
    ASSERT_NE(preferences.addPrinterViewController(), nullptr);
    // The panel has to be gone first; otherwise the last check would find this one and prove
    // nothing about the second call.
    QTest::mouseClick(preferences.addPrinterViewController()->closeButton(), Qt::LeftButton);
    ASSERT_EQ(preferences.addPrinterViewController(), nullptr);

    // The window exists now, so the pane chosen here stays, though the panel still opens.
    preferences.toolbar()->setSelectedItemIdentifier(MVXPreferenceToolbar::GeneralIdentifier);
    delegate->addNewPrinter();
    EXPECT_EQ(preferences.toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::GeneralIdentifier);
    EXPECT_NE(preferences.addPrinterViewController(), nullptr);
}

TEST_F(ApplicationDelegateTest, TheMediaManagerShowsTheNamedQueueOrTheFrontPrinter)
{
    frontPrinter = printer(0);
    delegate->openMediaManager();
    MVXMediaManagerWindowController *mediaManager = delegate->mediaManagerWindowController();
    ASSERT_NE(mediaManager, nullptr);
    EXPECT_TRUE(mediaManager->window()->isVisible());
    EXPECT_EQ(mediaManager->currentPrinter(), printer(0));

    // The front printer is still the first one, so showing the second proves that the queue name
    // wins.
    delegate->openMediaManager(printer(1)->printingQueueName());
    EXPECT_EQ(delegate->mediaManagerWindowController(), mediaManager) << "made once";
    EXPECT_EQ(mediaManager->currentPrinter(), printer(1));
}

TEST_F(ApplicationDelegateTest, ThePrintManagerOpensOnTheFrontPrinterAndOnlyAutomaticallyWhenAllowed)
{
    env.defaults().setValue(MVXPreferencesPrintManagerAutomatic, false);
    // The preference holds back the opening after a print run but not the command: it is still
    // false when the call below opens the window.
    delegate->openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun);
    EXPECT_EQ(delegate->printManagerWindowController(), nullptr);

    frontPrinter = printer(1);
    delegate->openPrintManager(MVXPrintManagerOpener::Opening::Command);
    MVXPrintManagerWindowController *manager = delegate->printManagerWindowController();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->currentPrinter(), printer(1));

    // Its Printer Settings show the preferences on their printer pane.
    env.defaults().setValue(MVXPreferenceToolbar::SelectedPaneKey, MVXPreferenceToolbar::GeneralIdentifier);
    manager->showSettings();
    ASSERT_NE(manager->settingsSheet(), nullptr);
    manager->settingsSheet()->printerSettingsButton()->click();
    ASSERT_NE(delegate->preferencesIfMade(), nullptr);
    EXPECT_EQ(delegate->preferencesIfMade()->toolbar()->selectedItemIdentifier(),
              MVXPreferenceToolbar::PrinterIdentifier);

    // Quitting closes the application's windows.
    delegate->closeWindows();
    // The print manager is gone only after events have run, whereas the preferences are kept and
    // merely hidden.
    ASSERT_TRUE(processEventsUntil([&] { return delegate->printManagerWindowController() == nullptr; }));
    EXPECT_FALSE(delegate->preferencesIfMade()->window()->isVisible());
}

TEST_F(ApplicationDelegateTest, AboutIsANewWindowEachTime)
{
    delegate->showAboutDialog();
    delegate->showAboutDialog();
    QList<MVXAboutWindowController *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<MVXAboutWindowController *>(widget); about && about->isVisible())
            windows << about;
    ASSERT_EQ(windows.size(), 2);
    for (MVXAboutWindowController *about : windows)
        about->close();
    // Hidden windows count here too: the wait ends when both have been deleted, not just closed.
    EXPECT_TRUE(processEventsUntil([] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<MVXAboutWindowController *>(widget))
                return false;
        return true;
    })) << "each goes once closed";
}

TEST_F(ApplicationDelegateTest, TheManualOpensOnlyOnAWebSite)
{
    delegate->showPDFManual();
    // The test has set no site, so the default one applies, and de_CH from the fixture picks the
    // German guide.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://folvio.org/download/folvio_guide_de.pdf"))});

    // A site that is not a web address yields no guide address, and the browser is not asked: the
    // count stays at one.
    env.defaults().setValue(MVXPreferencesProductWebSite, QStringLiteral("file:///etc/"));
    LogCapture log;
    delegate->showPDFManual();
    EXPECT_EQ(opened.size(), 1);
    env.defaults().remove(MVXPreferencesProductWebSite);
}

// Without a web browser the desktop only logs that it found none: the user
// is told where the guide is.
TEST_F(ApplicationDelegateTest, AManualNoBrowserOpensSaysWhereItIs)
{
    QList<platform::Alert> alerts;
    platform::AlertPresenter::setPresenter([&alerts](const platform::Alert &alert) {
        alerts << alert;
        return 0;
    });
    delegate->showPDFManual();
    EXPECT_TRUE(alerts.isEmpty()) << "a browser took it";

    browserOpens = false;
    delegate->showPDFManual();
    // Removed before the fatal check below, which could otherwise leave the test early with a
    // presenter that refers to the local alerts.
    platform::AlertPresenter::setPresenter({});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("The user guide could not be opened."));
    EXPECT_TRUE(alerts.first().informativeText.endsWith(QStringLiteral("https://folvio.org/download/folvio_guide_de.pdf")));
    EXPECT_EQ(alerts.first().kind, platform::Alert::Kind::Warning);
}
