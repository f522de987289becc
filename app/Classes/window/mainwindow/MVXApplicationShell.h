#pragma once

#include "shell/MVXDocumentShell.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"
#include "window/mainwindow/MVXPrintManagerOpener.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class MVXApplicationDelegate;
class MVXDocumentController;
class MVXMainWindowController;
class MVXManagePrinting;
class MVXPreferencesWindowController;
class MVXPrinter;
class QWindow;
class QWidget;

// The application around its documents while the printer manager, the
// first-start window and the start wizard are not there yet: printers count
// as configured, new documents are A4 sheets (MVXStandInStartWizard), and
// document windows are MVXMainWindowController with New and Open commands
// that go to the document controller. The application-wide commands and
// windows (preferences, print manager, media manager, About…) are the
// MVXApplicationDelegate's, made with the printer manager. GUI thread only.
class MVXApplicationShell final : public QObject, public MVXDocumentShell
{
    Q_OBJECT

public:
    explicit MVXApplicationShell(QObject *parent = nullptr);
    ~MVXApplicationShell() override;

    // The controller whose documents this shell makes windows for; set once
    // it exists (it is made with the shell), before setPrintManager (the
    // application's delegate opens handed-over documents in it). Not owned.
    void setDocumentController(MVXDocumentController *controller) { _documentController = controller; }
    // The printer manager whose printers document windows offer in their
    // print palette; none (no palette, no print manager window, no
    // preferences) until set. Not owned. Makes the application's delegate
    // over the manager, which registers the print manager window's settings.
    void setPrintManager(MVXManagePrinting *manager);
    // The application's commands and windows; nullptr without a printer manager.
    MVXApplicationDelegate *applicationDelegate() const { return _delegate.get(); }
    // The preferences window's controller once made; nullptr before.
    MVXPreferencesWindowController *preferences() const;
    // Shows the preferences on their printer pane (what the print manager's
    // Printer Settings asks for); nothing without a printer manager.
    void showPrinterPreferences();

    // Shows the print manager window on the front document's printer (see
    // MVXPrintManagerOpener); nothing without a printer manager.
    void openPrintManager(MVXPrintManagerOpener::Opening opening);
    // The open print manager window; nullptr for none.
    MVXPrintManagerWindowController *printManagerWindow() const;
    // The printer chosen in the print palette of the document window that was
    // active last; nullptr when there is none or it has no palette.
    std::shared_ptr<MVXPrinter> selectedPrinterForFrontDocument() const;

    // Opens the document file at `path`; tells the user when it cannot be opened.
    void openDocumentAtPath(const QString &path, QWidget *parent = nullptr);

    // The services the document windows are made with; the application's
    // unless set. Not owned; they outlive the windows.
    void setWindowEnvironment(const MVXDocumentWindowEnvironment &environment) { _windowEnvironment = environment; }

    // Quit: each document window whose document has unsaved changes asks in
    // turn what becomes of them; the first Cancel (or failed save) stops
    // with every window still open. Once all have answered, every document
    // closes, and so does the print manager window: the application ends
    // with its last window. A print run
    // still holds its window back, asking its own question. A second quit
    // while one asks is ignored.
    void quit();

    bool hasConfiguredPrinters() const override { return true; }
    std::unique_ptr<MVXWindow> makeFirstStartWindow() override;
    std::unique_ptr<MVXStartWizard> makeStartWizard() override;
    std::unique_ptr<MVXMainWindow> makeMainWindow(MVXPersistentDocument &document) override;

private:
    using Windows = QList<QPointer<MVXMainWindowController>>;
    // Asks windows[next] and those after it, then closes them all.
    void reviewForQuit(const Windows &windows, qsizetype next);
    void closeForQuit(const Windows &windows);
    // Remembers the document window of `window`, when it is one, as the front one.
    void windowActivated(QWindow *window);

    MVXDocumentController *_documentController = nullptr;
    MVXManagePrinting *_printManager = nullptr;
    std::unique_ptr<MVXApplicationDelegate> _delegate;
    QPointer<MVXMainWindowController> _frontWindow;
    MVXDocumentWindowEnvironment _windowEnvironment = MVXDocumentWindowEnvironment::standard();
    bool _quitting = false;
};
