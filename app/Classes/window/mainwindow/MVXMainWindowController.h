#pragma once

#include "canvas/MVXMainDocumentViewController.h"
#include "window/MVXMainWindow.h"

#include <QMainWindow>

#include <QActionGroup>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class MVXManagePrinting;
class MVXPersistentDocument;
class MVXPrintViewController;

// The document window, for now a plain main window around the document's
// canvas with the document commands in a File menu, the canvas's commands
// in the Edit and Arrange menus (enabled as the canvas validates them,
// whenever a menu opens and whenever the selection changes) and the view
// commands in a View menu. With a printer manager, the print palette is
// docked at the right. Printing is not there yet: print() does nothing and
// the print command is never enabled.
// Made by the application shell; owned by the persistent document.
// GUI thread only.
class MVXMainWindowController final : public QMainWindow, public MVXMainWindow
{
    Q_OBJECT

public:
    // The commands that belong to the application rather than to this
    // document: a new document, and opening a file chosen by the user.
    struct ApplicationCommands
    {
        std::function<void()> newDocument;
        std::function<void()> openDocument;
    };

    // `document` holds its root entity and outlives the window; so does
    // `printManager` (nullptr: no print palette).
    MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands,
                            MVXManagePrinting *printManager = nullptr);
    ~MVXMainWindowController() override;

    MVXMainDocumentViewController *canvas() const { return _canvas.get(); }
    // The print palette; nullptr without a printer manager.
    MVXPrintViewController *printPalette() const { return _printPalette; }

    // --- MVXMainWindow
    void showWindow() override;
    MVXPageThumbnailWriter *mainDocumentViewController() override;
    void print() override;
    bool validateUserInterfaceItem(MVXDocumentAction action) const override;

    // Shows the canvas's rulers when hidden and hides them when shown; the
    // choice is kept for new windows.
    void toggleRuler();

    // The menu item that runs `command` on the canvas.
    QAction *canvasAction(MVXMainDocumentViewController::MenuCommand command) const;
    // The items of the automatic-cutting modes, in mode order (0 to 4).
    QList<QAction *> cuttingModeActions() const;
    // Enables the canvas's items as it validates them and checks the
    // document's cutting mode.
    void validateMenus();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildCanvasMenus();
    void saveDocumentAs();
    void duplicateDocument();
    void reportError(const QString &what, const QString &message);

    MVXPersistentDocument &_document;
    ApplicationCommands _commands;
    std::unique_ptr<MVXMainDocumentViewController> _canvas;
    QMap<MVXMainDocumentViewController::MenuCommand, QPointer<QAction>> _canvasActions;
    QPointer<QActionGroup> _cuttingModes;
    QPointer<MVXPrintViewController> _printPalette;
};
