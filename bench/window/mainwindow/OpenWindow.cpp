/*
 * Drives a document through its real main window: open, wait until the pictures in view are
 * painted, close. The waiting is done by turning the event loop here, so no outer loop need run.
 * view() and paintPicturesInView() need an open() that answered true and no close() since.
 */
#include "OpenWindow.h"

#include "PictureDocuments.h"

#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "views/MVXDocumentScrollView.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUrl>

OpenWindow::OpenWindow()
{
    shell.setDocumentController(&documents);
}

OpenWindow::~OpenWindow()
{
    close();
}

bool OpenWindow::open(const QString &path)
{
    platform::UserDefaults::standard().setValue(MVXPreferencesZoomLevel, 0);
    const auto opened = documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    if (!opened)
        return false;
    const QDeadlineTimer deadline(60000);
    // The window controller may appear only after later events, hence the wait; if the minute runs
    // out, the cast gives null and the answer is false.
    while (!(*opened)->mainWindowController() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    window = dynamic_cast<MVXMainWindowController *>((*opened)->mainWindowController());
    return window && window->canvas() && window->canvas()->documentScrollView();
}

MVXDocumentScrollView &OpenWindow::view()
{
    return *window->canvas()->documentScrollView();
}

bool OpenWindow::paintPicturesInView()
{
    const QDeadlineTimer deadline(60000);
    QTimer wake;
    // Wakes the blocking wait below every 100 ms; without it a picture that never arrives could
    // hold the loop past its deadline.
    wake.start(100);
    PictureDocuments::repaint(view());
    while (!PictureDocuments::everyPictureInViewDrawn(view())) {
        if (deadline.hasExpired())
            return false;
        // Decoded pictures come back as posted events.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        PictureDocuments::repaint(view());
    }
    return true;
}

void OpenWindow::close()
{
    window = nullptr;
    documents.closeAllDocuments();
    QCoreApplication::processEvents();
    // processEvents() leaves deleteLater() deletions pending, so they are delivered here, for all
    // objects, and fall within the caller's timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
