#pragma once

#include "ProcessEventsUntil.h"

#include "scene/MVXScheduler.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "window/mainwindow/MVXApplicationShell.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include "platform/NotificationQueue.h"

#include <QCoreApplication>

// Document windows under test (suites that link folvio_gui).

// Runs what the windows and their canvases deferred: posted events, the
// scheduler and the notification queue.
inline void settleWindows()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        MVXScheduler::shared().flush();
        platform::NotificationQueue::defaultQueue().flush();
    }
}

// The window of `document` once the document has made it, shown in front
// and active so that its shortcuts work; nullptr when none comes.
inline MVXMainWindowController *activeWindowOf(MVXPersistentDocument *document)
{
    if (!processEventsUntil([&] { return document->mainWindowController() != nullptr; }))
        return nullptr;
    auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
    if (!window)
        return nullptr;
    window->showWindow();
    processEventsUntil([&] { return window->isActiveWindow(); });
    settleWindows();
    return window;
}

// Document windows as the application makes them, with the print palette
// and the print manager window once a printer manager is set
// (shell.setPrintManager). Its documents close when it goes.
struct PrintingWindows
{
    PrintingWindows() { shell.setDocumentController(&documents); }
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
    MVXMainWindowController *newWindow() { return activeWindowOf(documents.newDocument()); }

    MVXApplicationShell shell;
    MVXDocumentController documents{shell};
};
