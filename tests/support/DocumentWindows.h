#pragma once

#include "ProcessEventsUntil.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "document/persistence/MVXStartWizard.h"
#include "scene/MVXScheduler.h"
#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXApplicationDocumentShell.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mainwindow/MVXSavedWindowFrame.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

// Document windows under test (suites that link folvio_gui).

// A start wizard the user finishes at once with an A4 sheet and no printer,
// so that a new document opens its window without further ado.
class InstantStartWizard final : public MVXStartWizard
{
public:
    void showWindow() override
    {
        // The document hears the wizard close outside of its own call to show it.
        QTimer::singleShot(0, &_lifetime, [this] { announceWindowWillClose(); });
    }

    int dialogResult() const override { return DialogCreated; }
    QString chosenPrinterName() const override { return QString(); }
    QString chosenMediaName() const override { return QString(); }
    QString chosenSourceName() const override { return QString(); }
    QString chosenQualityName() const override { return QString(); }
    QString chosenSizeName() const override { return QStringLiteral("A4"); }
    QSizeF chosenPaperSize() const override
    {
        constexpr double pointsPerMillimetre = 72.0 / 25.4;
        return QSizeF(210.0 * pointsPerMillimetre, 297.0 * pointsPerMillimetre);
    }
    bool finestDetails() const override { return false; }

private:
    // The announcement is dropped with the wizard.
    QObject _lifetime;
};

// The application's document shell for suites about document windows:
// printers count as configured, with a printer manager or without, and new
// documents get their A4 sheet from InstantStartWizard.
class DocumentWindowsShell final : public MVXApplicationDocumentShell
{
public:
    bool hasConfiguredPrinters() const override { return true; }
    std::unique_ptr<MVXStartWizard> makeStartWizard() override { return std::make_unique<InstantStartWizard>(); }
};

// The application's services for document windows, but for `scheduler`,
// a test's own, which the windows and their canvases defer their work to.
inline MVXDocumentWindowEnvironment windowEnvironmentOn(MVXScheduler &scheduler)
{
    MVXDocumentWindowEnvironment environment = MVXDocumentWindowEnvironment::standard();
    environment.canvas.scheduler = &scheduler;
    return environment;
}

// Runs what windows made on `scheduler` and their canvases deferred: posted
// events, the scheduler and the notification queue.
inline void settleWindows(MVXScheduler &scheduler)
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        scheduler.flush();
        platform::NotificationQueue::defaultQueue().flush();
    }
}

// Forgets what windows closed before kept for the next one (the frame, the
// folded sidebars, the accordion's open sheets), so that a window opens as on
// a first start.
inline void forgetDocumentWindowState()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const QString &key : {MVXPreferencesMainViewFrame, MVXPreferencesMainSplitViewHideLeft,
                               MVXPreferencesMainSplitViewHideRight, MVXPreferencesMainSplitViewHideMeta,
                               QStringLiteral("rightAccordionController")})
        defaults.remove(key);
}

// The window of `document` (made on `scheduler`) once the document has made
// it, shown in front and active so that its shortcuts work; nullptr when
// none comes.
inline MVXMainWindowController *activeWindowOf(MVXPersistentDocument *document, MVXScheduler &scheduler)
{
    if (!processEventsUntil([&] { return document->mainWindowController() != nullptr; }))
        return nullptr;
    auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
    if (!window)
        return nullptr;
    window->showWindow();
    processEventsUntil([&] { return window->isActiveWindow(); });
    settleWindows(scheduler);
    return window;
}

// Document windows as the application makes them, with the print palette
// and the application's delegate (its print manager window…) once a printer
// manager is set, deferring their work to a scheduler of their own. Its
// documents close when it goes.
struct PrintingWindows
{
    PrintingWindows()
    {
        forgetDocumentWindowState();
        shell.setWindowEnvironment(windowEnvironmentOn(scheduler));
        shell.setDocumentController(&documents);
    }
    ~PrintingWindows() { closeAll(); }
    PrintingWindows(const PrintingWindows &) = delete;
    PrintingWindows &operator=(const PrintingWindows &) = delete;

    // Closes every document and lets their windows go.
    void closeAll()
    {
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
    }
    // Windows made from now on have a print palette over `manager`, and the
    // application's commands go to a delegate over it, made as the program makes it.
    void setPrintManager(MVXManagePrinting &manager)
    {
        shell.setPrintManager(&manager);
        MVXApplicationDelegate::Environment services = MVXApplicationDelegate::standardEnvironment(manager, &documents);
        services.frontPrinter = [this] { return shell.selectedPrinterForFrontDocument(); };
        delegate = std::make_unique<MVXApplicationDelegate>(std::move(services));
        shell.setApplicationDelegate(delegate.get());
    }
    // A new document's window, in front and active.
    MVXMainWindowController *newWindow() { return activate(documents.newDocument()); }
    // The window of `document`, in front and active.
    MVXMainWindowController *activate(MVXPersistentDocument *document) { return activeWindowOf(document, scheduler); }
    // Runs what the windows deferred.
    void settle() { settleWindows(scheduler); }

    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    // Made by setPrintManager; goes after the documents' windows (see closeAll).
    std::unique_ptr<MVXApplicationDelegate> delegate;
};
