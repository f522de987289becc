/*
 * Runs documents, the print manager window and the preferences through an application shell. The
 * shell and the document controller refer to each other: the controller is built over the shell
 * and then handed back to it, before the first document is made. Document windows come and go
 * through the event loop, so the tests wait with processEventsUntil after making or closing one.
 * The alert presenter and the user defaults belong to the process, not to one shell.
 */
#include "window/mainwindow/MVXApplicationShell.h"

#include "ConfiguredPrintersFixture.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "shell/preferences/MVXPreferenceToolbar.h"
#include "shell/preferences/MVXPreferencesWindowController.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"

#include <QAction>
#include <QPushButton>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(MVXApplicationShell, ANewDocumentOpensItsWindowWithThePagesOnTheCanvas)
{
    // The controller keeps to the shell it is built over, so the shell is declared first; locals
    // are destroyed in reverse order, which ends the controller while its shell still exists.
    MVXApplicationShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_NE(document, nullptr);
    // The window need not exist yet when newDocument returns, so events run until the document has
    // one.
    ASSERT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
    platform::NotificationQueue::defaultQueue().flush();

    auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    MVXMainDocumentViewController *canvas = window->canvas();
    ASSERT_EQ(canvas->getPageCount(), document->document()->numberOfPages());
    EXPECT_GE(canvas->getPageCount(), 1);
    EXPECT_EQ(canvas->controllerForPageAtIndex(0)->page(), document->document()->pages().first());
    // An A4 page is 210 mm wide, and 210 / 25.4 × 72 gives 595.2756 points; the tolerance covers
    // the rounding to four decimals.
    EXPECT_NEAR(document->document()->pageSize().width(), 595.2756, 1e-3);
    EXPECT_EQ(window->mainDocumentViewController(), canvas);
    // Here the shell has no print manager and the document no placed picture: printing is off in
    // that state, while saving is already on.
    EXPECT_FALSE(window->validateUserInterfaceItem(MVXDocumentAction::PrintDocument));
    EXPECT_TRUE(window->validateUserInterfaceItem(MVXDocumentAction::SaveDocument));

    // The View menu drives the canvas's zoom.
    QAction *actualSize = nullptr;
    // The menu text holds its mnemonic's ampersand, so the comparison needs it too. A missing item
    // leaves the pointer null and stops the test below.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == "&Actual Size")
            actualSize = action;
    ASSERT_NE(actualSize, nullptr);
    actualSize->trigger();
    EXPECT_EQ(canvas->zoom().level(), 100);

    // Saving writes every page's preview through the canvas; the saved file opens with its pages.
    QTemporaryDir dir;
    const QString path = dir.filePath("new.folvio");
    ASSERT_TRUE(document->saveDocumentAs(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(document->document()->pages().first()->preview().isEmpty());
    window->close();
    // The closed document has to leave the list first, or the count of one after reopening would
    // take it in.
    ASSERT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));

    shell.openDocumentAtPath(path);
    ASSERT_EQ(documents.documents().size(), 1);
    platform::NotificationQueue::defaultQueue().flush();
    auto *reopened = dynamic_cast<MVXMainWindowController *>(documents.documents().first()->mainWindowController());
    ASSERT_NE(reopened, nullptr);
    EXPECT_GE(reopened->canvas()->getPageCount(), 1);
    documents.closeAllDocuments();
    // The condition never holds, so this runs pending events until the helper gives up; its result
    // is ignored on purpose.
    processEventsUntil([&] { return false; });
}

// Window ▸ Queue Manager opens the one print manager window on the printer of
// the document window that was active last; quitting closes it with the
// documents.
TEST(MVXApplicationShell, TheQueueManagerShowsTheFrontWindowsPrinterAndQuitClosesIt)
{
    // Declared before the shell, which is given the address of this fixture's manager, so that the
    // manager outlives it.
    ConfiguredPrintersFixture printers;
    const auto studio = printers.addP800(QStringLiteral("Studio"), QStringLiteral("192.0.2.61"));
    const auto office = printers.addP800(QStringLiteral("Office"), QStringLiteral("192.0.2.62"));
    MVXApplicationShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    shell.setPrintManager(&printers.manager());
    // Opens a document window with the given printer chosen in its palette. The checks inside use
    // EXPECT because a fatal ASSERT returns without a value, which a lambda that returns a window
    // cannot do.
    const auto openWindow = [&](const std::shared_ptr<MVXPrinter> &printer) {
        MVXPersistentDocument *document = documents.newDocument();
        EXPECT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
        auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
        window->printPalette()->setSelectedPrinter(printer);
        return window;
    };
    MVXMainWindowController *studioWindow = openWindow(studio);
    MVXMainWindowController *officeWindow = openWindow(office);
    ASSERT_TRUE(studioWindow && officeWindow);

    // The first round has to create the manager window. The second finds it already made and
    // showing Office, so it passes only if the command moves it on to Studio.
    for (MVXMainWindowController *front : {officeWindow, studioWindow}) {
        front->show();
        front->activateWindow();
        // Activation is up to the window system and can come late; triggered too early, the
        // command could still find the other window in front.
        ASSERT_TRUE(QTest::qWaitForWindowActive(front));
        QAction *queueManager = front->actions().action(MVXCommand::ShowQueueManager);
        ASSERT_TRUE(queueManager && queueManager->isEnabled());
        queueManager->trigger();
        MVXPrintManagerWindowController *manager = shell.printManagerWindow();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->isVisible());
        EXPECT_FALSE(manager->openedAutomatically());
        EXPECT_EQ(manager->currentPrinter(), front->printPalette()->selectedPrinter());
    }

    // The palettes' choices are unsaved changes: "Don't Save".
    platform::AlertPresenter::setPresenter([](const platform::Alert &) { return 1; });
    shell.quit();
    // Quitting is complete once the documents are gone, which can take further turns of the event
    // loop; the manager window is checked after that.
    EXPECT_TRUE(processEventsUntil([&] { return documents.documents().isEmpty(); }));
    EXPECT_EQ(shell.printManagerWindow(), nullptr);
    // The presenter is set for the whole process; left in place, it would go on answering 1 to the
    // alerts of later tests.
    platform::AlertPresenter::setPresenter({});
    // Finds nothing to close when the expectations above held. They do not stop the test, so after
    // a failure this still closes what is left.
    documents.closeAllDocuments();
    processEventsUntil([] { return false; });
}

// The print manager's Printer Settings shows the preferences on their
// printer pane, whichever pane the user left them on.
TEST(MVXApplicationShell, ThePrintManagersPrinterSettingsShowThePrinterPane)
{
    ConfiguredPrintersFixture printers;
    // Stored before the preferences exist, as the check for null below confirms, so their first
    // opening meets General as the remembered pane.
    platform::UserDefaults::standard().setValue(MVXPreferenceToolbar::SelectedPaneKey,
                                                MVXPreferenceToolbar::GeneralIdentifier);
    MVXApplicationShell shell;
    EXPECT_EQ(shell.preferences(), nullptr);
    shell.setPrintManager(&printers.manager());
    shell.openPrintManager(MVXPrintManagerOpener::Opening::Command);
    MVXPrintManagerWindowController *manager = shell.printManagerWindow();
    ASSERT_NE(manager, nullptr);
    // Two openings cover two paths: the first creates the preferences, the second comes back to
    // those already made.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        manager->showSettings();
        ASSERT_NE(manager->settingsSheet(), nullptr);
        QPushButton *printerSettings = manager->settingsSheet()->printerSettingsButton();
        ASSERT_NE(printerSettings, nullptr);
        printerSettings->click();
        MVXPreferencesWindowController *preferences = shell.preferences();
        ASSERT_NE(preferences, nullptr);
        ASSERT_NE(preferences->window(), nullptr);
        EXPECT_TRUE(preferences->window()->isVisible());
        EXPECT_EQ(preferences->toolbar()->selectedItemIdentifier(), MVXPreferenceToolbar::PrinterIdentifier);
        // Leaves the preferences on General, so that the second opening has to switch the pane
        // again and cannot pass on the first one's result.
        preferences->toolbar()->setSelectedItemIdentifier(MVXPreferenceToolbar::GeneralIdentifier);
    }
    manager->close();
    processEventsUntil([] { return false; });
}
