/*
 * Runs the application around its documents: makes their windows, remembers which one was in front
 * last, and passes application-wide requests to a delegate that exists while a printer manager is
 * set. Quitting is a chain of callbacks: quit() collects the document windows, reviewForQuit()
 * asks them one after another, and closeForQuit() closes them from the event loop once all have
 * agreed. _quitting covers the time of the questions, so that a second quit does not start a
 * second chain.
 */
#include "window/mainwindow/MVXApplicationShell.h"

#include "shell/application/MVXApplicationDelegate.h"
#include "shell/application/MVXPlugInInstaller.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXOpenPanel.h"
#include "window/mainwindow/MVXPrintManagerOpener.h"
#include "window/mainwindow/MVXSavePanel.h"
#include "window/mainwindow/MVXStandInStartWizard.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "window/handoff/MVXPhotoshopHandoff.h"
#include "printers/discovery/MVXUsbPrinters.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "printpanel/palette/MVXPrintViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QWindow>

#include <QMessageBox>

MVXApplicationShell::MVXApplicationShell(QObject *parent) : QObject(parent)
{
    // Qt reports each change of the focus window, also null when the focus leaves the application;
    // windowActivated() sorts out which of them count.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MVXApplicationShell::windowActivated);
}

MVXApplicationShell::~MVXApplicationShell() = default;

void MVXApplicationShell::setPrintManager(MVXManagePrinting *manager)
{
    _printManager = manager;
    // The old delegate goes before a new one is made, and a null manager leaves none. The other
    // methods take a null _delegate to mean that there is no printer manager.
    _delegate.reset();
    if (!manager)
        return;
    MVXApplicationDelegate::Environment environment(platform::UserDefaults::standard(), *manager, _documentController);
    // Worked out at each call, so the delegate gets the printer of the window that is in front
    // then.
    environment.frontPrinter = [this] { return selectedPrinterForFrontDocument(); };
    environment.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    environment.takePlugInImages = [](const QStringList &paths) { MVXPhotoshopHandoff::shared().handOver(paths); };
    environment.requestAttention = [] {
        // alert() has no effect on the window that is already active, so it is the ones in the
        // background that ask for attention.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                QApplication::alert(window);
    };
    // Added printers are installed by the application's installer, which serves the shared manager.
    environment.makeAddPrinterPanel = [manager] {
        // The check above has ruled out a null manager; the pointer must stay valid for as long as
        // the delegate can ask for a panel.
        return std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
            *manager, MVXPrinterInstaller::shared(), &MVXUsbPrinters::findUSBPrinters});
    };
    environment.plugInInstaller = &MVXPlugInInstaller::standard;
    environment.localeName = QLocale().name();
    _delegate = std::make_unique<MVXApplicationDelegate>(std::move(environment));
}

MVXPreferencesWindowController *MVXApplicationShell::preferences() const
{
    return _delegate ? _delegate->preferencesIfMade() : nullptr;
}

void MVXApplicationShell::showPrinterPreferences()
{
    if (_delegate)
        _delegate->openPreferencesPanel(false);
}

void MVXApplicationShell::openPrintManager(MVXPrintManagerOpener::Opening opening)
{
    if (_delegate)
        _delegate->openPrintManager(opening);
}

MVXPrintManagerWindowController *MVXApplicationShell::printManagerWindow() const
{
    return _delegate ? _delegate->printManagerWindowController() : nullptr;
}

std::shared_ptr<MVXPrinter> MVXApplicationShell::selectedPrinterForFrontDocument() const
{
    // _frontWindow is a guarded pointer: once its window is destroyed it reads as null, and there
    // is no selected printer.
    const MVXPrintViewController *palette = _frontWindow ? _frontWindow->printPalette() : nullptr;
    return palette ? palette->selectedPrinter() : nullptr;
}

void MVXApplicationShell::windowActivated(QWindow *window)
{
    // A null window means that the focus went to another program. The front window then stays as
    // it was, as it does when a dialog or the print manager gets the focus and the search below
    // finds no match.
    if (!window || !_documentController)
        return;
    for (MVXPersistentDocument *document : _documentController->documents()) {
        auto *controller = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
        // The signal names a QWindow while the documents know their widgets; the native handle
        // joins the two. A widget without a handle yet gives null and cannot match.
        if (controller && controller->windowHandle() == window) {
            _frontWindow = controller;
            return;
        }
    }
}

void MVXApplicationShell::openDocumentAtPath(const QString &path, QWidget *parent)
{
    if (!_documentController)
        return;
    const platform::Result<MVXPersistentDocument *> opened =
        _documentController->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    if (opened)
        return;
    // open() returns at once, so the box lives on the heap and deletes itself when closed. With a
    // parent it blocks that window alone.
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Folvio"),
                                QObject::tr("The document \"%1\" could not be opened.").arg(path), QMessageBox::Ok,
                                parent);
    box->setInformativeText(opened.error().description);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::unique_ptr<MVXWindow> MVXApplicationShell::makeFirstStartWindow()
{
    // Printers always count as configured, so the document never asks for it.
    return nullptr;
}

std::unique_ptr<MVXStartWizard> MVXApplicationShell::makeStartWizard()
{
    return std::make_unique<MVXStandInStartWizard>();
}

std::unique_ptr<MVXMainWindow> MVXApplicationShell::makeMainWindow(MVXPersistentDocument &document)
{
    MVXMainWindowController::ApplicationCommands commands;
    commands.newDocument = [this] {
        // The controller is looked up when the command runs, not when the window is made.
        if (_documentController)
            _documentController->newDocument();
    };
    // The document is captured by reference, so this command must not run after the document is
    // gone; it is meant to live in that document's own window.
    commands.openDocument = [this, &document] {
        // The panel may answer after the shell has been destroyed, hence the guarded pointer. An
        // empty path opens nothing.
        const QPointer<MVXApplicationShell> self(this);
        _windowEnvironment.openPanel->chooseDocumentPath(
            dynamic_cast<QWidget *>(document.mainWindowController()), [self](const QString &path) {
                if (self && !path.isEmpty())
                    self->openDocumentAtPath(path);
            });
    };
    commands.quit = [this] { quit(); };
    // Left empty without a delegate, which disables the window's Queue Manager item. This is
    // settled while the window is made: a printer manager set later does not enable the item in
    // windows that already exist.
    if (_delegate)
        commands.showQueueManager = [this] { openPrintManager(MVXPrintManagerOpener::Opening::Command); };
    commands.openPrintManager = [this] { openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun); };
    return std::make_unique<MVXMainWindowController>(document, std::move(commands), _windowEnvironment, _printManager);
}

void MVXApplicationShell::quit()
{
    if (!_documentController || _quitting)
        return;
    // Guarded pointers, because a window can be destroyed while an earlier one still waits for its
    // answer. Documents showing something other than a document window, such as the start wizard,
    // are left out.
    Windows windows;
    for (MVXPersistentDocument *document : _documentController->documents())
        if (auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController()))
            windows << window;
    _quitting = true;
    reviewForQuit(windows, 0);
}

// Each answer starts the next step, so nothing blocks while a question is up. With windows A, B
// and C, where B has been destroyed, the calls come with next = 0 (asks A), 1 (skips B, asks C)
// and 3, which equals the size and ends the review. An empty list ends it in the first call.
void MVXApplicationShell::reviewForQuit(const Windows &windows, qsizetype next)
{
    while (next < windows.size() && !windows.at(next))
        ++next;
    if (next == windows.size()) {
        // The flag covers the questions alone, so it is cleared before the closing is queued.
        _quitting = false;
        // Once the last answer has been handled: closing from within the
        // question's own report would keep the application from ending
        // with its last window.
        QMetaObject::invokeMethod(
            this, [this, windows] { closeForQuit(windows); }, Qt::QueuedConnection);
        return;
    }
    // The list is captured by value, because the answer may come long after this call has
    // returned. A refusal ends the chain, and a later quit asks again from the first window.
    windows.at(next)->reviewUnsavedChanges([this, windows, next](bool mayClose) {
        if (mayClose)
            reviewForQuit(windows, next + 1);
        else
            _quitting = false;
    });
}

void MVXApplicationShell::closeForQuit(const Windows &windows)
{
    // A window can still refuse here, for instance while a print run holds it. Quitting then
    // stops: windows closed before it stay closed, and the later ones and the print manager stay
    // open.
    for (const QPointer<MVXMainWindowController> &window : windows)
        if (window && !window->closeReviewed())
            return;
    // What is left shows no document window (the start wizard): nothing to ask.
    if (_documentController)
        _documentController->closeAllDocuments();
    if (_delegate)
        _delegate->closePrintManager();
}
