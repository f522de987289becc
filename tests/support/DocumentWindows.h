#pragma once

#include "ProcessEventsUntil.h"

#include "scene/MVXScheduler.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "window/mainwindow/MVXApplicationShell.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mainwindow/MVXSavedWindowFrame.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

// Document windows under test (suites that link folvio_gui).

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
// and the print manager window once a printer manager is set
// (shell.setPrintManager), deferring their work to a scheduler of their own.
// Its documents close when it goes.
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
    // A new document's window, in front and active.
    MVXMainWindowController *newWindow() { return activate(documents.newDocument()); }
    // The window of `document`, in front and active.
    MVXMainWindowController *activate(MVXPersistentDocument *document) { return activeWindowOf(document, scheduler); }
    // Runs what the windows deferred.
    void settle() { settleWindows(scheduler); }

    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    MVXApplicationShell shell;
    MVXDocumentController documents{shell};
};
