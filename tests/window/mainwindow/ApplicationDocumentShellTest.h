/*
 * Builds a whole application in one process: printers, shell, document controller and delegate are
 * wired to each other as services, so a test can start at a new document and end at a quit. Work
 * flows from the document controller to the shell, which puts up windows, and from their commands
 * to the delegate. Nothing reaches the user's desktop: alerts are answered from a list and
 * recorded, and opened addresses are only collected. The constructor changes process-wide
 * settings, and the destructor puts back the alert presenter, the licence key and the server
 * folder.
 */
#pragma once

#include "ConfiguredPrintersFixture.h"
#include "DocumentWindows.h"
#include "ProcessEventsUntil.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "document/persistence/MVXWindow.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "printers/support/MVXDownloadServers.h"
#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXApplicationDocumentShell.h"
#include "shell/application/MVXPlugInInstaller.h"
#include "shell/firststart/MVXFirstStartWindowController.h"
#include "shell/wizard/MVXStartWizardWindowController.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QHostAddress>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// The application's shell and delegate over the fixture's printers (none
// configured until the test adds one), the add-printer panel finding
// none; the windows defer their work to a scheduler of the test's own, and
// the answers to the unsaved-changes question come from `answers`.
class ApplicationDocumentShellTest : public ::testing::Test
{
protected:
    ApplicationDocumentShellTest()
    {
        forgetDocumentWindowState();
        // The standard defaults are shared by every test in the process, so the destructor removes
        // this key again.
        platform::UserDefaults::standard().setValue(MVXFirstStartWindowController::AcceptedLicenseAgreementKey, true);
        MVXDownloadServers::setBundledFolder(QStringLiteral(FOLVIO_SERVER_FILES));
        shell.setWindowEnvironment(windowEnvironmentOn(scheduler));
        shell.setDocumentController(&documents);
        shell.setPrintManager(&printers.manager());
        MVXApplicationDelegate::Environment services(printers.defaults(), printers.manager(), &documents);
        services.frontPrinter = [this] { return shell.selectedPrinterForFrontDocument(); };
        services.makeAddPrinterPanel = [this] {
            // The USB list is read through a lambda at the time of the search, so a test may fill
            // usbPrinters after the fixture is built.
            return std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
                printers.manager(), installer, [this] { return usbPrinters; }, QHostAddress::LocalHost, 9});
        };
        services.openUrl = [this](const QUrl &url) {
            openedUrls << url;
            return true;
        };
        // Both folders lie inside the temporary one, so the plug-in commands have no path into the
        // real home folder.
        services.plugInInstaller = [this] {
            return MVXPlugInInstaller({folder.filePath(QStringLiteral("resources")), folder.filePath(QStringLiteral("home")),
                                       QStringLiteral("en"), [] { return QStringList(); }});
        };
        services.localeName = QStringLiteral("en_GB");
        // The services are moved into the delegate, so each of them has to be set before this
        // line.
        delegate = std::make_unique<MVXApplicationDelegate>(std::move(services));
        delegate->applicationWillFinishLaunching();
        shell.setApplicationDelegate(delegate.get());
        platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
            questions << alert.messageText;
            // Answers are taken from the front, one per alert. With none left the result is 0,
            // which is Save.
            return answers.isEmpty() ? 0 : answers.takeFirst();
        });
    }
    ~ApplicationDocumentShellTest() override
    {
        // The presenter captures this fixture, so it must be gone before the fixture is.
        platform::AlertPresenter::setPresenter({});
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
        platform::UserDefaults::standard().remove(MVXFirstStartWindowController::AcceptedLicenseAgreementKey);
        MVXDownloadServers::setBundledFolder({});
    }

    // The window of kind `Window` that `document` shows; nullptr for none.
    template<typename Window>
    static Window *windowOf(MVXPersistentDocument *document)
    {
        // A null document counts as one without windows.
        for (MVXWindow *window : document ? document->windowControllers() : QList<MVXWindow *>())
            if (auto *found = dynamic_cast<Window *>(window))
                return found;
        return nullptr;
    }
    // The shown top-level widget of kind `Window`; nullptr for none.
    template<typename Window>
    static Window *shownTopLevel()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }
    QString storedDocument(const QString &name)
    {
        store::ManagedObjectContext context(gen::documentModel());
        MVXDocument::insertInManagedObjectContext(&context);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the path is returned even after a failed save.
        EXPECT_TRUE(context.saveAs(folder.filePath(name)).ok());
        return folder.filePath(name);
    }

    // The start wizard's "last settings": A4 sheets of Premium Luster at High quality on `printer`.
    void rememberWizardSettingsFor(const MVXPrinter &printer)
    {
        printers.defaults().setValue(MVXWizardChoice::LastSettingsKey,
                                     QVariantMap{{"printer", printer.printingQueueName()},
                                                 {"media", QStringLiteral("Epson Premium Luster")},
                                                 {"quality", "High"},
                                                 {"source", "sheet"},
                                                 {"size", "A4"},
                                                 {"finestDetails", false}});
    }

    // The values 0, 1 and 2 are what the presenter returns, so their order matters.
    enum Answer { Save, DontSave, Cancel };

    // The installer's initialiser uses the printers and the document controller's uses the shell,
    // so the declaration order of these members must stay.
    ConfiguredPrintersFixture printers;
    MVXPrinterInstaller installer{printers.manager(), printers.userFolder(), QString()};
    // What the add-printer panel finds on USB.
    QList<QVariantMap> usbPrinters;
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    MVXApplicationDocumentShell shell;
    MVXDocumentController documents{shell};
    std::unique_ptr<MVXApplicationDelegate> delegate;
    QTemporaryDir folder;
    QList<int> answers;
    // One message text per alert and never cleared, so its size is the running total of questions
    // in a test.
    QStringList questions;
    QList<QUrl> openedUrls;
};

