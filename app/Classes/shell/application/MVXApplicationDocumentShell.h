#pragma once

#include "document/persistence/MVXDocumentShell.h"
#include "shell/MVXShellCommands.h"
#include "window/mainwindow/MVXApplicationMenus.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class MVXApplicationDelegate;
class MVXDocumentController;
class MVXMainWindowController;
class MVXManagePrinting;
class MVXPrinter;
class QWindow;
class QWidget;

// The application around its documents: a new document shows the
// first-start window while the printer manager has no configured printer
// (none saved, or, once the printer definitions are read, none of a known
// model), the start wizard otherwise, and a stored document its document window.
// Their commands go to the application's delegate (adding a printer, the
// media and print manager windows) and to this shell (new, open, quit).
// Quit is the one way out of the application: every window that leaves it
// asks through quit() first. GUI thread only.
class MVXApplicationDocumentShell : public QObject, public MVXDocumentShell
{
    Q_OBJECT

public:
    explicit MVXApplicationDocumentShell(QObject *parent = nullptr);
    ~MVXApplicationDocumentShell() override;

    // The controller whose documents this shell makes windows for; set once
    // it exists (it is made with the shell). Not owned.
    void setDocumentController(MVXDocumentController *controller) { _documentController = controller; }
    // The printer manager: its configured printers, the wizard's choices and
    // the document windows' print palette. Without one no printer is
    // configured and document windows have no palette. Not owned.
    void setPrintManager(MVXManagePrinting *manager) { _printManager = manager; }
    // Where the application-wide commands go (preferences, adding printers,
    // the media and print manager windows); without one they do nothing. Not owned.
    void setApplicationDelegate(MVXApplicationDelegate *delegate);
    // The services the windows are made with; the application's unless set.
    // Not owned; they outlive the windows.
    void setWindowEnvironment(const MVXDocumentWindowEnvironment &environment) { _windowEnvironment = environment; }

    // The printer chosen in the print settings of the document window that was
    // active last; nullptr when there is none or it has no print settings.
    std::shared_ptr<MVXPrinter> selectedPrinterForFrontDocument() const;

    // Opens the document file at `path`; tells the user when it cannot be opened.
    void openDocumentAtPath(const QString &path, QWidget *parent = nullptr);

    // Quit: each document window whose document has unsaved changes asks in
    // turn what becomes of them; the first Cancel (or failed save) stops
    // with every window still open. Once all have answered, every document
    // closes with its window (first-start windows and wizards too), and so
    // do the application's own windows: the application ends with its last
    // window. A print run still holds its window back, asking its own
    // question. A second quit while one asks is ignored.
    void quit();

    bool hasConfiguredPrinters() const override;
    std::unique_ptr<MVXWindow> makeFirstStartWindow() override;
    std::unique_ptr<MVXStartWizard> makeStartWizard() override;
    std::unique_ptr<MVXMainWindow> makeMainWindow(MVXPersistentDocument &document) override;

private:
    using Windows = QList<QPointer<MVXMainWindowController>>;
    // What the first-start window and the start wizard ask of the application.
    MVXShellCommands shellCommands();
    // What the document windows' menus send to the application's delegate.
    MVXApplicationMenuCommands applicationMenuCommands() const;
    // Asks windows[next] and those after it, then closes them all.
    void reviewForQuit(const Windows &windows, qsizetype next);
    void closeForQuit(const Windows &windows);
    // Remembers the document window of `window`, when it is one, as the front one.
    void windowActivated(QWindow *window);

    MVXDocumentController *_documentController = nullptr;
    MVXManagePrinting *_printManager = nullptr;
    QPointer<MVXApplicationDelegate> _delegate;
    QPointer<MVXMainWindowController> _frontWindow;
    MVXDocumentWindowEnvironment _windowEnvironment = MVXDocumentWindowEnvironment::standard();
    bool _quitting = false;
};
