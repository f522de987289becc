/*
 * Makes the windows that documents appear in, wires their commands and runs the application's
 * quit. The commands are bundles of functions that reach the delegate through guarded pointers, so
 * they do nothing once it is gone. Focus changes keep track of the front document window, whose
 * printer other windows ask for. Quit runs in two passes: reviewForQuit() asks window after window
 * without closing one, and only when the last has agreed does closeForQuit() close them. The
 * document controller and print manager are set after construction, and several methods do nothing
 * or answer empty until then.
 */
#include "shell/application/MVXApplicationDocumentShell.h"

#include "shell/application/MVXApplicationDelegate.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "shell/firststart/MVXFirstStartWindowController.h"
#include "shell/wizard/MVXStartWizardWindowController.h"
#include "window/mainwindow/MVXDocumentSaving.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXOpenPanel.h"

#include "platform/Assert.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWindow>

// The application object must exist before the shell is made, since it is the sender of the focus
// signal.
MVXApplicationDocumentShell::MVXApplicationDocumentShell(QObject *parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MVXApplicationDocumentShell::windowActivated);
}

MVXApplicationDocumentShell::~MVXApplicationDocumentShell() = default;

// Set the delegate before windows are made. The command bundles copy the pointer as it is at that
// moment, so a window made earlier does not pick up a delegate set later.
void MVXApplicationDocumentShell::setApplicationDelegate(MVXApplicationDelegate *delegate)
{
    _delegate = delegate;
}

// The front window is held in a guarded pointer, so after it is destroyed the answer is nullptr
// until another document window gets the focus.
std::shared_ptr<MVXPrinter> MVXApplicationDocumentShell::selectedPrinterForFrontDocument() const
{
    const MVXPrintSettings *settings = _frontWindow ? _frontWindow->printSettings() : nullptr;
    return settings ? settings->selectedPrinter() : nullptr;
}

void MVXApplicationDocumentShell::windowActivated(QWindow *window)
{
    // Qt reports a null window when the focus leaves the application. The front window is kept
    // then, as it is when a window that belongs to no document is activated, so the preferences or
    // media manager can still ask for the printer of the document last worked on.
    if (!window || !_documentController)
        return;
    for (MVXPersistentDocument *document : _documentController->documents()) {
        // The cast gives nullptr for a document without a document window, such as one that shows
        // the start wizard; it is passed over.
        auto *controller = dynamic_cast<MVXMainWindowController *>(document->mainWindowController());
        if (controller && controller->windowHandle() == window) {
            _frontWindow = controller;
            return;
        }
    }
}

void MVXApplicationDocumentShell::openDocumentAtPath(const QString &path, QWidget *parent)
{
    if (!_documentController)
        return;
    const platform::Result<MVXPersistentDocument *> opened =
        _documentController->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    if (opened)
        return;
    // On the heap because open() returns at once and the box outlives this method; it deletes
    // itself when closed.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Folvio"),
                                tr("The document \"%1\" could not be opened.").arg(path), QMessageBox::Ok, parent);
    // The path is the user's own text.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(opened.error().description);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// With no configured printer and two saved ones waiting, the answer is true while definitions load
// and turns false if loading ends with both still unavailable. It can thus change during start-up
// and should be asked afresh, not stored.
bool MVXApplicationDocumentShell::hasConfiguredPrinters() const
{
    if (!_printManager)
        return false;
    // While the definitions are read at start-up, the saved printers wait for
    // their models: they count, so that a user with printers gets the wizard
    // (which lists them as they come) and the documents named at start open
    // at once.
    return !_printManager->configuredPrinters().isEmpty()
        || (_printManager->isLoadingPrinterDefinitions() && !_printManager->unavailablePrinters().isEmpty());
}

MVXShellCommands MVXApplicationDocumentShell::shellCommands()
{
    MVXShellCommands commands;
    const QPointer<MVXApplicationDelegate> delegate = _delegate;
    commands.addNewPrinter = [delegate] {
        if (delegate)
            delegate->addNewPrinter();
    };
    // The name always arrives as a given value, so an empty one is not replaced by the front
    // document's printer.
    commands.openMediaManager = [delegate](const QString &queueName) {
        if (delegate)
            delegate->openMediaManager(queueName);
    };
    // The shell is guarded as well, because the window holding these commands may outlive it.
    commands.quit = [self = QPointer(this)] {
        if (self)
            self->quit();
    };
    return commands;
}

std::unique_ptr<MVXWindow> MVXApplicationDocumentShell::makeFirstStartWindow()
{
    const MVXCanvasEnvironment &services = _windowEnvironment.canvas;
    // The services are dereferenced below, so a window environment lacking defaults or a scheduler
    // yields nullptr instead of a window.
    FOLVIO_ASSERT(services.defaults && services.scheduler, return nullptr);
    const QPointer<MVXApplicationDelegate> delegate = _delegate;
    return std::make_unique<MVXFirstStartWindowController>(MVXFirstStartWindowController::Environment{
        *services.defaults, *services.scheduler,
        [delegate]() -> std::unique_ptr<MVXAddPrinterViewController> {
            return delegate ? delegate->makeAddPrinterPanel() : nullptr;
        },
        shellCommands()});
}

std::unique_ptr<MVXStartWizard> MVXApplicationDocumentShell::makeStartWizard()
{
    // A new document asks for the wizard only once printers are configured.
    FOLVIO_ASSERT(_printManager && _windowEnvironment.canvas.notificationCenter, return nullptr);
    // The pointer is copied out of the environment so that the function below does not depend on
    // the shell. The panel itself must outlive the wizard.
    MVXOpenPanel *openPanel = _windowEnvironment.openPanel;
    MVXStartWizardWindowController::Environment environment{
        *_printManager, *_windowEnvironment.canvas.notificationCenter, shellCommands(), _documentController,
        [openPanel](QWidget *window, std::function<void(const QList<QUrl> &)> chosen) {
            if (!openPanel)
                return;
            openPanel->chooseDocumentPath(window, [chosen = std::move(chosen)](const QString &path) {
                // An empty path means nothing was chosen and is reported as an empty list, so the
                // wizard still gets its answer; a chosen path becomes a list of one file URL.
                chosen(path.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(path)});
            });
        }};
    return std::make_unique<MVXStartWizardWindowController>(std::move(environment));
}

MVXApplicationMenuCommands MVXApplicationDocumentShell::applicationMenuCommands() const
{
    const QPointer<MVXApplicationDelegate> delegate = _delegate;
    // Turns a delegate method without arguments into a menu command. Each command carries its own
    // guarded pointer and checks it when it runs, so a menu may outlive the delegate.
    // openPreferencesPanel() takes an argument and is therefore wrapped by hand.
    const auto send = [delegate](void (MVXApplicationDelegate::*command)()) {
        return [delegate, command] {
            if (delegate)
                (delegate->*command)();
        };
    };
    MVXApplicationMenuCommands commands;
    commands.showAbout = send(&MVXApplicationDelegate::showAboutDialog);
    // Sent by a menu item: the preferences keep the pane the user left them on.
    commands.showPreferences = [delegate] {
        if (delegate)
            delegate->openPreferencesPanel(true);
    };
    commands.addPrinter = send(&MVXApplicationDelegate::addNewPrinter);
    commands.showUserGuide = send(&MVXApplicationDelegate::showPDFManual);
    commands.installPhotoshopPlugIns = send(&MVXApplicationDelegate::installPhotoshopPlugIns);
    commands.installLightroomPlugIn = send(&MVXApplicationDelegate::installLightroomPlugIn);
    return commands;
}

// The commands refer to the document and the shell directly, so both must live as long as the
// window can send them.
std::unique_ptr<MVXMainWindow> MVXApplicationDocumentShell::makeMainWindow(MVXPersistentDocument &document)
{
    MVXMainWindowController::ApplicationCommands commands;
    commands.newDocument = [this] {
        if (_documentController)
            _documentController->newDocument();
    };
    // The parent window is looked up when the command runs, because the document's window is still
    // being made at this point. The answer may come much later, so the shell is guarded for it; an
    // empty path means the user chose nothing.
    commands.openDocument = [this, &document] {
        const QPointer<MVXApplicationDocumentShell> self(this);
        _windowEnvironment.openPanel->chooseDocumentPath(
            dynamic_cast<QWidget *>(document.mainWindowController()), [self](const QString &path) {
                if (self && !path.isEmpty())
                    self->openDocumentAtPath(path);
            });
    };
    commands.quit = [this] { quit(); };
    // Without a delegate these commands stay empty functions instead of functions that do nothing.
    if (_delegate) {
        const QPointer<MVXApplicationDelegate> delegate = _delegate;
        commands.showQueueManager = [delegate] {
            if (delegate)
                delegate->openPrintManager(MVXPrintManagerOpener::Opening::Command);
        };
        commands.openPrintManager = [delegate] {
            if (delegate)
                delegate->openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun);
        };
        commands.openMediaManager = [delegate] {
            if (delegate)
                delegate->openMediaManager();
        };
        // No queue name is passed above, so the media manager opens on the front document's
        // printer.
        commands.application = applicationMenuCommands();
    }
    return std::make_unique<MVXMainWindowController>(document, std::move(commands), _windowEnvironment, _printManager);
}

void MVXApplicationDocumentShell::quit()
{
    if (!_documentController || _quitting)
        return;
    // The windows are noted once, as guarded pointers, because some may be destroyed while the
    // questions are open. Documents without a document window are left out, and closeForQuit()
    // closes them without asking.
    Windows windows;
    for (MVXPersistentDocument *document : _documentController->documents())
        if (auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController()))
            windows << window;
    // Set before the first question, since an answer may come back at once and reset it.
    _quitting = true;
    reviewForQuit(windows, 0);
}

// Each answer calls this method again with the next position. With three windows of which the
// second is destroyed meanwhile, it asks window 0, is called with 1, skips to 2 and asks there,
// then is called with 3, which equals the size and queues the closing. With no windows at all, 0
// equals the size and closing is queued straight away.
void MVXApplicationDocumentShell::reviewForQuit(const Windows &windows, qsizetype next)
{
    while (next < windows.size() && !windows.at(next))
        ++next;
    if (next == windows.size()) {
        _quitting = false;
        // Once the last answer has been handled: closing from within the
        // question's own report would keep the application from ending
        // with its last window.
        QMetaObject::invokeMethod(
            this, [this, windows] { closeForQuit(windows); }, Qt::QueuedConnection);
        return;
    }
    // Nothing has been closed so far, so a refusal only has to reset the flag; that leaves all
    // windows as they are and lets quit() be started again.
    windows.at(next)->saving().reviewUnsavedChanges([this, windows, next](bool mayClose) {
        if (mayClose)
            reviewForQuit(windows, next + 1);
        else
            _quitting = false;
    });
}

// The order matters: document windows first, then the remaining documents, the application's own
// windows last. A window that refuses to close ends the quit there; those before it are already
// closed, while the rest and the application's own windows stay.
void MVXApplicationDocumentShell::closeForQuit(const Windows &windows)
{
    for (const QPointer<MVXMainWindowController> &window : windows)
        if (window && !window->closeReviewed())
            return;
    // What is left shows no document window (first-start window, wizard): nothing to ask.
    if (_documentController)
        _documentController->closeAllDocuments();
    // Reached only when no document window held back, so the preferences and managers remain
    // usable after a quit that was stopped.
    if (_delegate)
        _delegate->closeWindows();
}
