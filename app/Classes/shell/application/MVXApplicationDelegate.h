#pragma once

#include "window/mainwindow/MVXPrintManagerOpener.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class MVXAddPrinterViewController;
class MVXDocumentController;
class MVXManagePrinting;
class MVXMediaManagerWindowController;
class MVXPlugInInstaller;
class MVXPreferencesWindowController;
class MVXPrinter;
class MVXPrintManagerWindowController;

namespace platform {
class UserDefaults;
}

// The application's own commands and windows, beside its documents: the
// default settings at launch, the files other programs hand over, the
// preferences, media manager and print manager windows, About, the user
// guide and the plug-in installers. The preferences and the media manager
// are made on first use and kept; the print manager window lives from its
// opening to its closing. GUI thread only.
class MVXApplicationDelegate final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        Environment(platform::UserDefaults &defaults, MVXManagePrinting &printManager, MVXDocumentController *documents)
            : defaults(defaults), printManager(printManager), documents(documents)
        {}

        // Everything below must outlive the delegate.
        platform::UserDefaults &defaults;
        MVXManagePrinting &printManager;
        // Where handed-over documents open; none: they are not opened.
        MVXDocumentController *documents;
        // The printer chosen in the print palette of the front document
        // window; nullptr when there is none.
        std::function<std::shared_ptr<MVXPrinter>()> frontPrinter;
        // Hands the Photoshop plug-in's pictures to the document windows.
        std::function<void(const QStringList &paths)> takePlugInImages;
        // Asks for the user's attention once (files arrived while the user works elsewhere).
        std::function<void()> requestAttention;
        // Opens an address in the user's web browser; false when no browser took it.
        std::function<bool(const QUrl &)> openUrl;
        // Makes the add-printer panel of the preferences and the first-start window.
        std::function<std::unique_ptr<MVXAddPrinterViewController>()> makeAddPrinterPanel;
        // The installer the plug-in commands run.
        std::function<MVXPlugInInstaller()> plugInInstaller;
        // The locale the user guide's language follows ("de_CH"…).
        QString localeName;
    };

    // The program's services over `printManager`: the Photoshop hand-off,
    // the web browser, the add-printer panel with the application's printer
    // installer and USB search, the installer's standard folders, the
    // user's locale. The front printer is left to the caller.
    static Environment standardEnvironment(MVXManagePrinting &printManager, MVXDocumentController *documents);

    explicit MVXApplicationDelegate(Environment environment, QObject *parent = nullptr);
    ~MVXApplicationDelegate() override;

    // Before the first document opens: registers the application's default settings.
    void applicationWillFinishLaunching();

    // Files handed over, in the order given: the Photoshop plug-in's
    // pictures go to the document windows (with one request for attention),
    // each document file opens, anything else is ignored. False when a
    // document could not be opened.
    bool openFiles(const QStringList &paths);
    // The program was started again without files, as by a click on its
    // icon while it runs: the open documents' windows come to the front, or
    // a new document begins when none is open (the application's own
    // windows may hold it open).
    void reopen();

    std::shared_ptr<MVXPrinter> selectedPrinterForFrontDocument() const;

    void openPrintManager(MVXPrintManagerOpener::Opening opening);
    // Shows the media manager on the printer whose CUPS queue is `queueName`,
    // or without one on the front document's printer.
    void openMediaManager(const std::optional<QString> &queueName = std::nullopt);
    // Shows the preferences; unless asked for by a menu item, on their "Printer" pane.
    void openPreferencesPanel(bool fromMenuItem);
    // Shows the preferences (on the "Printer" pane when the window is new)
    // with the add-printer panel open on them.
    void addNewPrinter();
    // A new About window each time, modal to the application.
    void showAboutDialog();
    // The user guide in the user's web browser; nothing when the product's
    // web site setting is no http or https address.
    void showPDFManual();
    void installPhotoshopPlugIns();
    void installLightroomPlugIn();

    // Made on first use.
    MVXPreferencesWindowController &preferencesWindowController();
    // nullptr until first used.
    MVXPreferencesWindowController *preferencesIfMade() const { return _preferences.get(); }
    // nullptr until first opened.
    MVXMediaManagerWindowController *mediaManagerWindowController() const { return _mediaManager.get(); }
    // nullptr while none is open.
    MVXPrintManagerWindowController *printManagerWindowController() const;
    // The application is quitting: closes the print manager window and the
    // preferences and media manager windows, where open.
    void closeWindows();
    // A new add-printer panel over the printer manager (the first-start
    // window slides one in); nullptr without a maker for it.
    std::unique_ptr<MVXAddPrinterViewController> makeAddPrinterPanel() const;

private:
    Environment _environment;
    std::unique_ptr<MVXPreferencesWindowController> _preferences;
    std::unique_ptr<MVXMediaManagerWindowController> _mediaManager;
    std::unique_ptr<MVXPrintManagerOpener> _printManagerOpener;
};
