#pragma once

#include "canvas/MVXCanvasWindow.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/persistence/MVXMainWindow.h"
#include "editing/MVXWindowActions.h"
#include "window/mainwindow/MVXApplicationMenus.h"

#include "platform/Error.h"

#include <QMainWindow>
#include <QMessageBox>

#include <QPointer>

#include <functional>
#include <memory>

class MVXDocumentSaving;
class MVXMainWindowSidebars;
class MVXAccordionViewController;
class MVXBorderPropertiesViewController;
class MVXCellPropertiesViewController;
class MVXGalleryWrapPropertiesViewController;
class MVXDocumentWindowToolbar;
class MVXLayoutBrowserViewController;
class MVXMediaBrowserViewController;
class MVXOverviewViewController;
class MVXManagePrinting;
class MVXOutputRuns;
class QMenu;
class MVXPersistentDocument;
class MVXPrintSettings;
class MVXPrintViewController;
class MVXSoftProof;
struct MVXDocumentWindowEnvironment;

// The document window: a main window around the document's canvas with the
// document commands in a File menu, Undo and Redo of the document's undo
// manager and the canvas's commands in the Edit and Arrange menus and the
// view commands in a View menu: one action per command, in the window's
// action registry, which the canvas's context menu, tools and keys use too.
// Its title names the document and marks unsaved changes. Three columns
// (MVXMainWindowSidebars): the left sidebar with the media browser above the
// image information pane, the canvas, and the right sidebar with the
// accordion of palettes (Layouts, Page overview, Cell properties, then Border
// or Gallery Wrap properties as the layout asks, and, given a printer
// manager, the print palette last; their open and locked sheets kept in the
// settings); the sidebars fold and come back as the user left them.
// View ▸ Soft Proof shows the pictures through the print settings' profile;
// View ▸ Show/Hide Layout Rectangles, Show Printable Area and Show/Hide
// image informations (the left sidebar's bottom-bar button is its view)
// are MVXViewCommands. Pictures coming in for the document show their
// progress sheets (MVXProgressSheets); files the Photoshop plug-in hands
// over go onto the current page (MVXPhotoshopTakeOver).
// File ▸ Print and Proof (and the palette's Print button) start the
// document's print and proof runs (MVXOutputRuns); each is enabled while no
// run of its kind goes on and the print settings make a configuration, else its
// tool tip says why not. The window opens where it was last closed (kept
// wholly on the screen); keys that nothing in the window takes, Escape above
// all, go to the canvas.
//
// Closing keeps the user's work: while a print run draws from the canvas the
// print-run guard asks first; then, when the document has unsaved changes, a
// question modal to this window offers Save, Don't Save and Cancel, and the
// window closes only once the answer allows it.
// Made by the application shell; owned by the persistent document.
// GUI thread only.
class MVXMainWindowController final : public QMainWindow, public MVXMainWindow, public MVXCanvasWindow
{
    Q_OBJECT

public:
    // The commands that belong to the application rather than to this
    // document: a new document, opening a file chosen by the user, quitting,
    // and showing the print manager.
    struct ApplicationCommands
    {
        std::function<void()> newDocument;
        std::function<void()> openDocument;
        std::function<void()> quit;
        // Window ▸ Queue Manager: the print manager window; the item is
        // disabled without it.
        std::function<void()> showQueueManager;
        // After a print run that was neither cancelled nor failed: the
        // application shows the print manager when the user chose so.
        std::function<void()> openPrintManager;
        // The media manager window; the toolbar's item is disabled without it.
        std::function<void()> openMediaManager;
        // About, Preferences, Add Printer, the user guide and the plug-in installers.
        MVXApplicationMenuCommands application;
    };

    // `document` holds its root entity and outlives the window; so do the
    // services of `environment` and `printManager` (nullptr: no print
    // palette).
    MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands,
                            const MVXDocumentWindowEnvironment &environment, MVXManagePrinting *printManager = nullptr);
    ~MVXMainWindowController() override;

    MVXMainDocumentViewController *canvas() const { return _canvas.get(); }
    // The accordion of palettes in the right sidebar, and its Cell properties.
    MVXAccordionViewController *accordion() const;
    MVXCellPropertiesViewController *cellPalette() const;
    // The document's print settings, the print palette that shows them and
    // the runs; nullptr without a printer manager.
    MVXPrintSettings *printSettings() const;
    MVXPrintViewController *printPalette() const;
    // The window's commands, one action each, which its menus show.
    MVXWindowActions &actions() const { return *_actions; }
    QAction *undoAction() const { return _actions->action(MVXCommand::Undo); }
    QAction *redoAction() const { return _actions->action(MVXCommand::Redo); }
    QAction *printAction() const { return _actions->action(MVXCommand::Print); }
    QAction *proofAction() const { return _actions->action(MVXCommand::Proof); }
    MVXOutputRuns *outputRuns() const;
    MVXMainWindowSidebars *sidebars() const { return _sidebars; }
    MVXDocumentWindowToolbar *toolbar() const { return _toolbar; }
    // The media browser (left sidebar) and the palettes of the accordion.
    MVXMediaBrowserViewController *mediaBrowser() const;
    MVXLayoutBrowserViewController *layoutBrowser() const;
    MVXOverviewViewController *overview() const;
    MVXBorderPropertiesViewController *borderPalette() const;
    MVXGalleryWrapPropertiesViewController *galleryWrapPalette() const;
    // The smallest size the window takes, also when its frame is restored.
    static QSize minimumWindowSize() { return QSize(900, 560); }

    // --- MVXCanvasWindow
    // The print settings' answer; without them, the document's pages.
    bool isRollPaper() const override;
    // Unfold a sidebar (the canvas's buttons); saved for the next window.
    void showLeftSidebar() override;
    void showRightSidebar() override;

    // Save, Save As, Duplicate and the unsaved-changes question, modal to
    // this window (which brings itself forward for the question and shows
    // the errors).
    MVXDocumentSaving &saving() const { return *_saving; }
    // Closes the window without asking about unsaved changes (the user has
    // been asked already); the print-run guard still asks. Whether it closed.
    bool closeReviewed();

    // --- MVXMainWindow
    void showWindow() override;
    MVXPageThumbnailWriter *mainDocumentViewController() override;
    void print() override;
    // Print: no print run of this window goes on, and a configuration can be made.
    bool validateUserInterfaceItem(MVXDocumentAction action) const override;
    // Starts a proof run with the print palette's settings (see MVXOutputRuns).
    void proof();

    // Enables the window's commands as they allow now and brings their
    // titles and check marks up to date (also whenever a menu opens; the
    // canvas validates them whenever its selection changes), and the print
    // palette's Print button with Print, while no proof runs.
    void validateMenus();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Keys no widget of the window took go to the canvas.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // What the window adds around its canvas: the soft proof through the
    // print palette's profile, the View commands, the progress sheets of
    // its document's imports and the Photoshop hand-off.
    void buildWindowParts();
    void buildMenus();
    // The accordion of palettes, on the canvas's scheduler, settings and menu presenter.
    void buildAccordion(const MVXCanvasEnvironment &services);
    // Opens where the window was last closed, when the settings say so.
    void restoreFrame();
    // A gallery-wrap layout shows (and opens) the gallery-wrap palette
    // instead of the border palette; any other layout the border palette.
    void layoutChanged();
    void buildCanvasMenus();
    void buildOutputCommands(QMenu *file);
    void makeOutputRuns(MVXManagePrinting &printManager);
    // The title names the document; the modified mark follows its edited state.
    void updateTitle();
    void reportError(const QString &what, const QString &message);
    // Pictures were added that the current layout cannot show on this paper:
    // says so, once while the message is up.
    void tellImagesNotShown();
    // A message modal to this window only, named `objectName`, freed once answered.
    void openMessage(QMessageBox::Icon icon, const QString &objectName, const QString &what, const QString &message);

    MVXPersistentDocument &_document;
    ApplicationCommands _commands;
    MVXDocumentSaving *_saving = nullptr;
    // Made before the canvas, which adds its commands, and gone after it.
    MVXWindowActions *_actions = nullptr;
    std::unique_ptr<MVXMainDocumentViewController> _canvas;
    MVXMainWindowSidebars *_sidebars = nullptr;
    MVXDocumentWindowToolbar *_toolbar = nullptr;
    // A child of the window made before its widgets: the palette and the
    // runs read it as long as they are there.
    QPointer<MVXPrintSettings> _printSettings;
    QPointer<MVXPrintViewController> _printPalette;
    QPointer<MVXAccordionViewController> _accordion;
    QPointer<MVXCellPropertiesViewController> _cellPalette;
    QPointer<MVXBorderPropertiesViewController> _borderPalette;
    QPointer<MVXGalleryWrapPropertiesViewController> _galleryWrapPalette;
    QPointer<MVXMediaBrowserViewController> _mediaBrowser;
    QPointer<MVXLayoutBrowserViewController> _layoutBrowser;
    QPointer<MVXOverviewViewController> _overview;
    // The user answered the question: the next close goes ahead without it.
    bool _changesReviewed = false;
    QPointer<MVXOutputRuns> _outputRuns;
    MVXSoftProof *_softProof = nullptr;
};
