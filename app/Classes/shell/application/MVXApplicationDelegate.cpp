/*
 * Carries out the commands that belong to the application and not to one document. The menus, the
 * document shell and the print manager call in here, and the work goes to window controllers, the
 * document controller or functions held in the environment. Those functions can be replaced one by
 * one, and several may be left empty, in which case their step is skipped.
 * applicationWillFinishLaunching() has to run before settings are read, since the defaults are
 * registered there. Windows made on first use stay owned by the delegate, while an About window
 * deletes itself once closed.
 */
#include "shell/application/MVXApplicationDelegate.h"

#include "shell/application/MVXApplicationDefaults.h"
#include "shell/application/MVXFileHandOver.h"
#include "shell/application/MVXPlugInInstaller.h"
#include "shell/application/MVXUserGuide.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/templates/MVXLayoutManager.h"
#include "media/window/MVXMediaManagerWindowController.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/discovery/MVXUsbPrinters.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "scene/MVXScheduler.h"
#include "shell/about/MVXAboutWindowController.h"
#include "shell/preferences/MVXPreferencesWindowController.h"
#include "window/handoff/MVXPhotoshopHandoff.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QWidget>

// The functions set here reach shared services when they are called, not when the environment is
// built. frontPrinter stays empty, so selectedPrinterForFrontDocument() answers nullptr until the
// caller sets it.
MVXApplicationDelegate::Environment MVXApplicationDelegate::standardEnvironment(MVXManagePrinting &printManager,
                                                                            MVXDocumentController *documents)
{
    Environment environment(platform::UserDefaults::standard(), printManager, documents);
    environment.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    environment.takePlugInImages = [](const QStringList &paths) { MVXPhotoshopHandoff::shared().handOver(paths); };
    // Hidden top-level windows are passed over. Qt ignores an alert for a window that is already
    // active, so nothing flashes while the user is working in it.
    environment.requestAttention = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                QApplication::alert(window);
    };
    // Added printers are installed by the application's installer, which serves the shared manager.
    environment.makeAddPrinterPanel = [&printManager] {
        // Each call makes a new panel that the caller owns. The manager is captured by reference,
        // so it must outlive each copy of this function.
        return std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
            printManager, MVXPrinterInstaller::shared(), &MVXUsbPrinters::findUSBPrinters});
    };
    environment.plugInInstaller = &MVXPlugInInstaller::standard;
    environment.localeName = QLocale().name();
    return environment;
}

// The environment is moved into the member first, so the body must read _environment and no longer
// the parameter. The opener is made here and not on first use, which is why openPrintManager() and
// closeWindows() use it unchecked. Its callbacks hold a plain pointer to the delegate, which owns
// the opener.
MVXApplicationDelegate::MVXApplicationDelegate(Environment environment, QObject *parent)
    : QObject(parent), _environment(std::move(environment))
{
    MVXPrintManagerEnvironment printManager{_environment.printManager, _environment.defaults, MVXScheduler::shared(),
                                            platform::NotificationCenter::defaultCenter(),
                                            [this] { openPreferencesPanel(false); }};
    _printManagerOpener = std::make_unique<MVXPrintManagerOpener>(
        std::move(printManager), [this] { return selectedPrinterForFrontDocument(); });
}

// Defined here, where the window controllers' types are complete, because the header only declares
// them and unique_ptr needs the full type to delete. Members go in reverse order: the opener, the
// media manager, the preferences and last the environment they were made from.
MVXApplicationDelegate::~MVXApplicationDelegate() = default;

// The web site's address is registered here although an About window does so too: showPDFManual()
// reads it and may run before an About window was ever made.
void MVXApplicationDelegate::applicationWillFinishLaunching()
{
    MVXApplicationDefaults::registerIn(_environment.defaults);
    // The user guide lies on the web site too.
    MVXAboutWindowController::registerDefaults(_environment.defaults);
}

// One document that fails does not stop those after it: of three documents with a bad second one,
// the first and third open and the result is false. A list with nothing but plug-in pictures gives
// true. Without a document controller the first document ends the loop with false, after the
// pictures were handed over.
bool MVXApplicationDelegate::openFiles(const QStringList &paths)
{
    const MVXFileHandOver handOver = MVXFileHandOver::sort(paths);
    if (!handOver.plugInImages.isEmpty()) {
        if (_environment.requestAttention)
            _environment.requestAttention();
        if (_environment.takePlugInImages)
            _environment.takePlugInImages(handOver.plugInImages);
    }
    bool opened = true;
    for (const QString &path : handOver.documents) {
        if (!_environment.documents)
            return false;
        const platform::Result<MVXPersistentDocument *> document =
            _environment.documents->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
        if (!document) {
            // The failure is only logged at this point; the caller learns of it through the result
            // and decides whether to tell the user.
            qCWarning(lcFolvio).noquote() << "Cannot open" << path << ":" << document.error().description;
            opened = false;
        }
    }
    return opened;
}

void MVXApplicationDelegate::reopen()
{
    if (!_environment.documents)
        return;
    // The list is held by value, so the loop below keeps its footing even if showing windows
    // changes the controller's own list.
    const QList<MVXPersistentDocument *> documents = _environment.documents->documents();
    if (documents.isEmpty()) {
        _environment.documents->newDocument();
        return;
    }
    for (MVXPersistentDocument *document : documents)
        document->showWindows();
}

std::shared_ptr<MVXPrinter> MVXApplicationDelegate::selectedPrinterForFrontDocument() const
{
    return _environment.frontPrinter ? _environment.frontPrinter() : nullptr;
}

void MVXApplicationDelegate::openPrintManager(MVXPrintManagerOpener::Opening opening)
{
    _printManagerOpener->openPrintManager(opening);
}

MVXPrintManagerWindowController *MVXApplicationDelegate::printManagerWindowController() const
{
    return _printManagerOpener->windowController();
}

// Last step of the document shell's quit. The preferences and media manager are closed only if
// they were made, so quitting never creates a window just to close it.
void MVXApplicationDelegate::closeWindows()
{
    _printManagerOpener->closePrintManager();
    if (_preferences && _preferences->window())
        _preferences->window()->close();
    if (_mediaManager)
        _mediaManager->window()->close();
}

std::unique_ptr<MVXAddPrinterViewController> MVXApplicationDelegate::makeAddPrinterPanel() const
{
    return _environment.makeAddPrinterPanel ? _environment.makeAddPrinterPanel() : nullptr;
}

// The window is kept between calls, so the printer is set anew each time before it is shown;
// otherwise it would still stand on the printer of the previous call.
void MVXApplicationDelegate::openMediaManager(const std::optional<QString> &queueName)
{
    if (!_mediaManager) {
        _mediaManager = std::make_unique<MVXMediaManagerWindowController>(_environment.printManager);
        // Custom media are named through the application's one prompt for names.
        _mediaManager->setNamePrompt(MVXLayoutManager::sharedLayoutManager()->namePrompt());
    }
    // Only nullopt falls back to the front document's printer. An empty name that was passed in
    // counts as given and is handed on as it is. If there is no front printer either, the media
    // manager gets an empty name.
    if (queueName) {
        _mediaManager->setPrinterName(*queueName);
    } else {
        const std::shared_ptr<MVXPrinter> printer = selectedPrinterForFrontDocument();
        _mediaManager->setPrinterName(printer ? printer->printingQueueName() : QString());
    }
    _mediaManager->showWindow();
}

MVXPreferencesWindowController &MVXApplicationDelegate::preferencesWindowController()
{
    if (!_preferences)
        _preferences = std::make_unique<MVXPreferencesWindowController>(MVXPreferencesWindowController::Environment{
            _environment.printManager, _environment.defaults, _environment.makeAddPrinterPanel});
    return *_preferences;
}

// The print manager's callback passes false and so lands on the printer pane; the menu command
// passes true and leaves the pane alone.
void MVXApplicationDelegate::openPreferencesPanel(bool fromMenuItem)
{
    MVXPreferencesWindowController &preferences = preferencesWindowController();
    preferences.showWindow();
    if (!fromMenuItem)
        preferences.activatePrinterPane();
}

// The window is shown before the add-printer panel is requested, so that the panel opens on
// preferences already on screen.
void MVXApplicationDelegate::addNewPrinter()
{
    MVXPreferencesWindowController &preferences = preferencesWindowController();
    preferences.openPrinterSettings();
    preferences.showWindow();
    preferences.addNewPrinter();
}

void MVXApplicationDelegate::showAboutDialog()
{
    // The window has no parent and no owner here. It emits closed() itself, so it is removed with
    // deleteLater, which waits for the event loop instead of destroying the sender during its own
    // signal. showWindow() returns at once, and the result of openUrl is dropped for this window.
    auto *about = new MVXAboutWindowController({_environment.defaults, _environment.openUrl});
    connect(about, &MVXAboutWindowController::closed, about, &QObject::deleteLater);
    about->showWindow();
}

void MVXApplicationDelegate::showPDFManual()
{
    // The address is read from the settings at each call, so a changed web site takes effect
    // without a restart.
    const QUrl guide = MVXUserGuide::guideUrl(
        _environment.defaults.stringValue(MVXPreferencesProductWebSite), _environment.localeName);
    if (guide.isEmpty()) {
        qCWarning(lcFolvio) << "The product's web site is no web address:"
                            << _environment.defaults.stringValue(MVXPreferencesProductWebSite);
        return;
    }
    // Where no browser is set up, the desktop only logs it: the user is told
    // where the guide is instead of seeing nothing happen.
    if (!_environment.openUrl(guide)) {
        platform::AlertPresenter::runModal({tr("The user guide could not be opened."),
                                            tr("No web browser is set up to open it. The guide is at %1")
                                                .arg(guide.toString()),
                                            {tr("OK")},
                                            0,
                                            platform::Alert::Kind::Warning});
    }
}

// An installer is made for this one command and gone when it ends; present() receives the outcome
// of the run.
void MVXApplicationDelegate::installPhotoshopPlugIns()
{
    MVXPlugInInstaller::present(_environment.plugInInstaller().installPhotoshopPlugIns());
}

void MVXApplicationDelegate::installLightroomPlugIn()
{
    MVXPlugInInstaller::present(_environment.plugInInstaller().installLightroomPlugIn());
}
