/*
 * Assembles one document's window around its canvas and connects menus, palettes, toolbar, saving
 * and printing. Commands live in one registry that canvas, menus and toolbar share;
 * validateMenus() refreshes their state as pages, print settings or runs change. The constructor's
 * order matters, since later parts are handed earlier ones, and the destructor takes the toolbar
 * and then the canvas away before the remaining children. Each close passes through closeEvent(),
 * where a print run or unsaved changes can hold it back until it is started anew. Without a
 * printer manager the print settings, palette and output runs stay null.
 */
#include "window/mainwindow/MVXMainWindowController.h"

#include "canvas/MVXCanvasKeys.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "panels/layouts/MVXLayoutBrowserViewController.h"
#include "panels/overview/MVXOverviewViewController.h"
#include "panels/palettes/MVXBorderPropertiesViewController.h"
#include "panels/palettes/MVXCellPropertiesViewController.h"
#include "panels/palettes/MVXGalleryWrapPropertiesViewController.h"
#include "panels/palettes/MVXImageContentPropertiesViewController.h"
#include "panels/split/MVXSplitView.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/desktop/MVXScreenFit.h"
#include "window/commands/MVXViewCommands.h"
#include "window/handoff/MVXPhotoshopHandoff.h"
#include "window/handoff/MVXPhotoshopTakeOver.h"
#include "window/mainwindow/MVXDocumentSaving.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mainwindow/MVXSavedWindowFrame.h"
#include "window/mediabrowser/MVXFolderMediaSource.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "window/output/MVXOutputRuns.h"
#include "window/sheets/MVXProgressSheets.h"
#include "window/softproof/MVXSoftProof.h"
#include "window/toolbar/MVXDocumentWindowToolbar.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoActions.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

MVXMainWindowController::MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands,
                                                 const MVXDocumentWindowEnvironment &environment,
                                                 MVXManagePrinting *printManager)
    : _document(document), _commands(std::move(commands))
{
    // Comes first because the window's title and its messages ask it for the document's name.
    _saving = new MVXDocumentSaving(document, *environment.savePanel, *this);
    connect(_saving, &MVXDocumentSaving::saveFinished, this, &MVXMainWindowController::updateTitle);
    connect(_saving, &MVXDocumentSaving::problem, this, &MVXMainWindowController::reportError);
    connect(_saving, &MVXDocumentSaving::aboutToAsk, this, &MVXMainWindowController::showWindow);
    _actions = new MVXWindowActions(this);
    // A copy, so that this window's registry does not get into the environment that other windows
    // are made with. The registry has to be in place before the canvas is made, since the canvas
    // adds its commands to it.
    MVXCanvasEnvironment canvasEnvironment = environment.canvas;
    canvasEnvironment.actions = _actions;
    _canvas = std::make_unique<MVXMainDocumentViewController>(document.document(), canvasEnvironment);
    _canvas->setWindowController(this);
    _mediaBrowser = new MVXMediaBrowserViewController(MVXFolderMediaSource::standardSources());
    _mediaBrowser->setDocument(document.document());
    // After the canvas, which follows the settings' switches between roll and sheets.
    if (printManager) {
        // The palette works on these settings, and both must exist before buildAccordion(), which
        // adds the print palette only if there is one.
        _printSettings =
            new MVXPrintSettings(document.document(), *printManager, *canvasEnvironment.notificationCenter, this);
        _printPalette = new MVXPrintViewController(*_printSettings);
    }
    // The right sidebar is the accordion of palettes, the print palette last.
    buildAccordion(canvasEnvironment);
    _sidebars = new MVXMainWindowSidebars(*_canvas, _mediaBrowser, _accordion, *_actions, this);
    setCentralWidget(_sidebars->splitView());
    // Set before restoreFrame(), which passes the minimum size on when it works out the saved
    // frame.
    setMinimumSize(minimumWindowSize());
    // The size of a window for which no frame has been stored; restoreFrame() replaces it
    // otherwise.
    resize(1100, 800);
    restoreFrame();
    // Goes before buildMenus(): the view commands made here are given the registry from which the
    // menus then take their actions.
    buildWindowParts();
    buildMenus();
    // May come after the menus, because the Print and Proof commands look _outputRuns up each time
    // they are asked.
    if (printManager)
        makeOutputRuns(*printManager);
    // Its buttons run the commands of the menus.
    _toolbar = new MVXDocumentWindowToolbar(*this, *_canvas, *_sidebars, *_actions, *environment.imageChooser,
                                            _commands.openMediaManager);
    // After the toolbar, whose Media Manager the Window menu shows too.
    addApplicationMenus(*menuBar(), *_actions, this, _commands.application);
    updateTitle();
    // An edit, an undo or a redo can change whether the document counts as edited, which the title
    // shows.
    connect(document.undoManager(), &platform::UndoManager::changed, this, &MVXMainWindowController::updateTitle);
    // Pages come and go: whether there is a page to print.
    _canvas->environment().notificationCenter->addObserver(
        this, MVXDocumentModelUpdatedNotification, _canvas->document(),
        [this](const platform::Notification &) { validateMenus(); });
    // Swaps the palettes that depend on the type of layout; see layoutChanged().
    _canvas->environment().notificationCenter->addObserver(
        this, MVXModelCurrentLayoutChangedNotification, _canvas->document(),
        [this](const platform::Notification &) { layoutChanged(); });
    _canvas->environment().notificationCenter->addObserver(
        this, MVXImagesNotShownNotification, _canvas->document(),
        [this](const platform::Notification &) { tellImagesNotShown(); });
    // The observers above tell of later changes, so the state at the start is set by hand.
    validateMenus();
    layoutChanged();
    // Building the window leaves nothing to undo.
    _canvas->finishSetup();
    _sidebars->start();
}

MVXMainWindowController::~MVXMainWindowController()
{
    // The toolbar follows the canvas: it goes first.
    delete _toolbar;
    // The canvas was given this window as its controller and must not reach it while it is being
    // taken apart.
    _canvas->setWindowController(nullptr);
    // The palettes ask the canvas nothing more while it goes.
    for (MVXSelectedCellPalette *palette : findChildren<MVXSelectedCellPalette *>())
        palette->unsetCanvas();
    // The canvas view is a child of the window; the canvas goes first so that
    // its scene outlives the view no longer.
    _canvas->view()->setParent(nullptr);
    // Destroyed here by hand, while the palettes and the other child widgets still exist; Qt
    // deletes those later, in the base class's destructor.
    _canvas.reset();
}

MVXAccordionViewController *MVXMainWindowController::accordion() const
{
    return _accordion;
}

// Null when the window was made without a printer manager, as are printPalette() and outputRuns().
MVXPrintSettings *MVXMainWindowController::printSettings() const
{
    return _printSettings;
}

MVXPrintViewController *MVXMainWindowController::printPalette() const
{
    return _printPalette;
}

MVXCellPropertiesViewController *MVXMainWindowController::cellPalette() const
{
    return _cellPalette;
}

MVXMediaBrowserViewController *MVXMainWindowController::mediaBrowser() const
{
    return _mediaBrowser;
}

MVXLayoutBrowserViewController *MVXMainWindowController::layoutBrowser() const
{
    return _layoutBrowser;
}

MVXOverviewViewController *MVXMainWindowController::overview() const
{
    return _overview;
}

MVXBorderPropertiesViewController *MVXMainWindowController::borderPalette() const
{
    return _borderPalette;
}

MVXGalleryWrapPropertiesViewController *MVXMainWindowController::galleryWrapPalette() const
{
    return _galleryWrapPalette;
}

// Makes the palettes, gives each its canvas and only then adds them to the accordion, in the order
// of the list below. It needs _canvas and _actions, and for the last sheet _printPalette, to be
// set already.
void MVXMainWindowController::buildAccordion(const MVXCanvasEnvironment &services)
{
    // Starts from the standard services and puts the window's own over them, so that a window made
    // with other services also uses them in its accordion.
    MVXAccordionEnvironment accordionServices = MVXAccordionEnvironment::standard();
    accordionServices.scheduler = services.scheduler;
    accordionServices.defaults = services.defaults;
    // The standard presenter stays when the window has none; scheduler and defaults are taken over
    // as they are.
    if (services.menuPresenter)
        accordionServices.menuPresenter = services.menuPresenter;
    _accordion = new MVXAccordionViewController(accordionServices);
    const MVXPaletteServices paletteServices{services.notificationCenter, services.defaults,
                                             MVXMeasurementUtils::instance(), services.scheduler,
                                             MVXLayoutManager::sharedLayoutManager(), _actions};
    _layoutBrowser = new MVXLayoutBrowserViewController(paletteServices);
    _layoutBrowser->setCanvas(_canvas.get());
    _overview = new MVXOverviewViewController(paletteServices);
    _overview->setCanvas(_canvas.get());
    _cellPalette = new MVXCellPropertiesViewController(paletteServices);
    auto *imagePalette = new MVXImageContentPropertiesViewController(paletteServices);
    _borderPalette = new MVXBorderPropertiesViewController(paletteServices);
    _galleryWrapPalette = new MVXGalleryWrapPropertiesViewController(paletteServices);
    // These four follow the selected cell and share a base class, by which the destructor finds
    // them again to detach them from the canvas.
    for (MVXSelectedCellPalette *palette : std::initializer_list<MVXSelectedCellPalette *>{
             imagePalette, _cellPalette, _borderPalette, _galleryWrapPalette})
        palette->setCanvas(_canvas.get());
    for (QWidget *palette : std::initializer_list<QWidget *>{_layoutBrowser, _overview, imagePalette, _cellPalette,
                                                            _borderPalette, _galleryWrapPalette})
        _accordion->addViewController(palette);
    // The print palette was made with its settings in the constructor and needs no canvas from
    // here.
    if (_printPalette)
        _accordion->addViewController(_printPalette);
    // Loads the sheets' open and locked states.
    _accordion->setAutoSaveName(QStringLiteral("rightAccordionController"));
}

void MVXMainWindowController::buildWindowParts()
{
    MVXDocument *document = _canvas->document();
    _softProof = new MVXSoftProof(document, this);
    if (_printSettings) {
        // Used both as the slot and for the first call below: the signal reports later changes, so
        // without that call the soft proof would start without the profile already selected.
        const auto followProfile = [this] { _softProof->setOutputProfile(_printSettings->selectedICCProfile()); };
        connect(_printSettings, &MVXPrintSettings::selectedICCProfileChanged, this, followProfile);
        followProfile();
    }
    // Takes the split view and a button from the sidebars, so those have to be made before this
    // method runs.
    new MVXViewCommands(*_actions,
                        {_canvas.get(), _softProof, _sidebars->leftSplitView(), _sidebars->toggleImagePropertiesButton()},
                        this);
    new MVXProgressSheets(this, document);
    new MVXPhotoshopTakeOver(
        document,
        [canvas = QPointer<MVXMainDocumentViewController>(_canvas.get())]() -> MVXPage * {
            // Looked up when it is asked for, so that the page is the current one at that moment.
            // The canvas goes before the window's other children, hence the guarded pointer;
            // without a canvas or a current page the answer is null.
            const MVXPageViewController *page = canvas ? canvas->currentPageViewController() : nullptr;
            return page ? page->page() : nullptr;
        },
        MVXPhotoshopHandoff::shared(), this);
}

void MVXMainWindowController::layoutChanged()
{
    const MVXDocument *document = _canvas->document();
    const MVXSection *section = document ? document->currentSection() : nullptr;
    // A missing document, section or layout counts as not being a gallery wrap. Exactly one of the
    // two palettes is hidden: for a gallery wrap layout the border palette, otherwise the gallery
    // wrap palette.
    const bool galleryWrap = section && section->layout() && section->layout()->isGalleryWrapLayout();
    _accordion->setSheetHiddenForViewController(!galleryWrap, _galleryWrapPalette);
    _accordion->setSheetHiddenForViewController(galleryWrap, _borderPalette);
    // The sheet is opened when a gallery wrap layout becomes current; for other layouts it is
    // hidden above and its open state is left alone.
    if (galleryWrap)
        _accordion->setSheetOpenForViewController(true, _galleryWrapPalette);
}

void MVXMainWindowController::restoreFrame()
{
    platform::UserDefaults &defaults = *_canvas->environment().defaults;
    // With nothing stored, the window keeps the size the constructor gave it.
    if (!defaults.hasStoredValue(MVXPreferencesMainViewFrame))
        return;
    // Falls back to the primary screen; when there is none either, an empty rectangle is passed as
    // the available area.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The counterpart of closeEvent(), which stores geometry(). Both leave out the frame that the
    // window system draws, so the window does not creep by the height of its title bar from one
    // session to the next.
    setGeometry(MVXSavedWindowFrame::restored(MVXSavedWindowFrame::parse(defaults.stringValue(MVXPreferencesMainViewFrame)),
                                              screen ? screen->availableGeometry() : QRect(), minimumSize()));
}

bool MVXMainWindowController::isRollPaper() const
{
    // The print settings decide when there are any; otherwise the document's own setting does, and
    // a window without a document counts as having sheets.
    if (_printSettings)
        return _printSettings->isRollPaper();
    return _document.document() && _document.document()->isRollPaper();
}

void MVXMainWindowController::showLeftSidebar()
{
    _sidebars->showLeftSidebar();
}

void MVXMainWindowController::showRightSidebar()
{
    _sidebars->showRightSidebar();
}

void MVXMainWindowController::keyPressEvent(QKeyEvent *event)
{
    // The canvas gets the key first and reports whether it used it; what it leaves goes on to
    // QMainWindow's own handling. Releases take the same path below.
    if (!_canvas->keys().keyDown(*event))
        QMainWindow::keyPressEvent(event);
}

void MVXMainWindowController::keyReleaseEvent(QKeyEvent *event)
{
    if (!_canvas->keys().keyUp(*event))
        QMainWindow::keyReleaseEvent(event);
}

void MVXMainWindowController::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QMenu *menu = file;
    // Registers a command and appends its action to `menu`, so the order of the calls below is the
    // order of the items.
    const auto addCommand = [&](MVXCommand command, const QString &title, const QList<QKeySequence> &keys,
                                std::function<void()> run) {
        menu->addAction(_actions->add(command, title, keys, this, std::move(run)));
    };
    addCommand(MVXCommand::NewDocument, tr("&New"), MVXWindowActions::standardKeys(QKeySequence::New), [this] {
        if (_commands.newDocument)
            _commands.newDocument();
    });
    addCommand(MVXCommand::OpenDocument, tr("&Open..."), MVXWindowActions::standardKeys(QKeySequence::Open), [this] {
        if (_commands.openDocument)
            _commands.openDocument();
    });
    file->addSeparator();
    addCommand(MVXCommand::SaveDocument, tr("&Save"), MVXWindowActions::standardKeys(QKeySequence::Save),
               [this] { _saving->save(); });
    addCommand(MVXCommand::SaveDocumentAs, tr("Save &As..."),
               MVXWindowActions::standardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
               [this] { _saving->saveAs(); });
    addCommand(MVXCommand::DuplicateDocument, tr("D&uplicate"),
               {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S)}, [this] { _saving->duplicate(); });
    // Puts Print and Proof between the saving commands and Close.
    buildOutputCommands(file);
    file->addSeparator();
    // Ends up in closeEvent() like the window's own close button, and so meets the same checks for
    // a print run and unsaved changes.
    addCommand(MVXCommand::CloseWindow, tr("&Close"), MVXWindowActions::standardKeys(QKeySequence::Close),
               [this] { close(); });
    // Handed to the application, which has to ask about the other document windows too.
    addCommand(MVXCommand::Quit, tr("&Quit"),
               MVXWindowActions::standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] {
                   if (_commands.quit)
                       _commands.quit();
               });
    buildCanvasMenus();

    menu = menuBar()->addMenu(tr("&Window"));
    // addApplicationMenus() finds this menu and the Edit menu by these object names; under another
    // name they would lack the application's commands.
    menu->setObjectName(QStringLiteral("windowMenu"));
    // The command calls the function without looking, so it is the enabled check that keeps an
    // empty one from being called, which would throw.
    menu->addAction(_actions->add(
        MVXCommand::ShowQueueManager, tr("&Queue Manager"), {}, this, [this] { _commands.showQueueManager(); },
        [this] { return bool(_commands.showQueueManager); }));
}

void MVXMainWindowController::buildCanvasMenus()
{
    // `show` captures this pointer by reference: each new value below sends the commands that
    // follow into another menu, and it has to be set before the first call.
    QMenu *menu = nullptr;
    // The canvas has added its commands to the registry.
    const auto show = [&](std::initializer_list<MVXCommand> commands) {
        for (const MVXCommand command : commands)
            menu->addAction(_actions->action(command));
    };
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    menu = edit;
    // Undo and Redo are made over the document's undo manager, so the registry adopts finished
    // actions here instead of making them.
    edit->addAction(_actions->adopt(MVXCommand::Undo, platform::makeUndoAction(*_document.undoManager(), this)));
    edit->addAction(_actions->adopt(MVXCommand::Redo, platform::makeRedoAction(*_document.undoManager(), this)));
    edit->addSeparator();
    show({MVXCommand::SelectAll, MVXCommand::SelectAllOnPage});
    edit->addSeparator();
    show({MVXCommand::DuplicateCells, MVXCommand::DeleteCells});
    edit->addSeparator();
    QMenu *cutting = edit->addMenu(tr("&Cutting Mode"));
    menu = cutting;
    show({MVXCommand::CutAfterLastPicture, MVXCommand::CutAfterEachGroup, MVXCommand::CutAroundEachGroup,
          MVXCommand::CutAtCustomMarks, MVXCommand::CutNone});

    QMenu *view = menuBar()->addMenu(tr("&View"));
    menu = view;
    show({MVXCommand::ZoomIn, MVXCommand::ZoomOut, MVXCommand::ZoomToFit, MVXCommand::ActualSize});
    view->addSeparator();
    show({MVXCommand::ToggleRulers, MVXCommand::ToggleLayoutRectangles, MVXCommand::TogglePrintableArea});
    view->addSeparator();
    show({MVXCommand::ToggleSoftProof});
    view->addSeparator();
    show({MVXCommand::ToggleLeftSidebar, MVXCommand::ToggleRightSidebar, MVXCommand::ToggleImageInformation});

    QMenu *arrange = menuBar()->addMenu(tr("&Arrange"));
    menu = arrange;
    show({MVXCommand::FlipHorizontally, MVXCommand::FlipVertically, MVXCommand::CenterOnPage});
    arrange->addSeparator();
    show({MVXCommand::BringToFront, MVXCommand::BringForward, MVXCommand::SendBackward, MVXCommand::SendToBack});

    // Refreshes the items each time a menu opens. The cutting menu is listed as well, since a
    // submenu sends its own signal; buildOutputCommands() does the same for the File menu.
    for (QMenu *validated : {edit, cutting, view, arrange})
        connect(validated, &QMenu::aboutToShow, this, &MVXMainWindowController::validateMenus);
}

void MVXMainWindowController::buildOutputCommands(QMenu *file)
{
    connect(file, &QMenu::aboutToShow, this, &MVXMainWindowController::validateMenus);
    file->addSeparator();
    using Problem = std::function<std::optional<QString>()>;
    // Adds a command whose `problem` returns nothing when it can run, and otherwise the reason why
    // not. The enabled state and the tips both come from that one function, so a greyed item and
    // its explanation cannot disagree.
    const auto addOutput = [&](MVXCommand command, const QString &title, const QList<QKeySequence> &keys,
                               std::function<void()> start, Problem problem) {
        file->addAction(_actions->add(command, title, keys, this, std::move(start), [problem] { return !problem(); }));
        // A disabled command says why (an empty tip is the command's own title).
        _actions->setRefresh(command, [problem](QAction &action) {
            const QString why = problem().value_or(QString());
            action.setToolTip(why);
            action.setStatusTip(why);
        });
    };
    // Captured by value below, because the functions stay in the registry after this method has
    // returned.
    const QString noPrinting = tr("No printer manager is at hand.");
    // Goes through the document, while Proof calls the window's own method.
    addOutput(MVXCommand::Print, tr("&Print"),
              MVXWindowActions::standardKeys(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)),
              [this] { _document.printDocument(); },
              [this, noPrinting] { return _outputRuns ? _outputRuns->printProblem() : noPrinting; });
    addOutput(MVXCommand::Proof, tr("P&roof"), {}, [this] { proof(); },
              [this, noPrinting] { return _outputRuns ? _outputRuns->proofProblem() : noPrinting; });
}

void MVXMainWindowController::makeOutputRuns(MVXManagePrinting &printManager)
{
    // A function rather than a string, because the name changes when an untitled document is saved
    // or a document is saved under another name.
    const auto displayName = [this] { return _saving->documentName(); };
    // This method runs only with a printer manager, so the print settings and the palette exist
    // and are used without checks.
    _printSettings->setDocumentDisplayName(displayName);
    _outputRuns = new MVXOutputRuns(*this, *_canvas, *_printSettings, printManager, displayName, this);
    connect(_outputRuns, &MVXOutputRuns::runsChanged, this, &MVXMainWindowController::validateMenus);
    // After a print run the application may show its print manager; without a command for it
    // nothing happens.
    connect(_outputRuns, &MVXOutputRuns::printRunFinished, this, [this] {
        if (_commands.openPrintManager)
            _commands.openPrintManager();
    });
    connect(_outputRuns, &MVXOutputRuns::problem, this, &MVXMainWindowController::reportError);
    connect(_printSettings, &MVXPrintSettings::changed, this, &MVXMainWindowController::validateMenus);
    // Triggers the menu's command instead of printing directly, so that button and menu item take
    // the same way.
    connect(_printPalette->printButton(), &QPushButton::clicked, this,
            [this] { _actions->trigger(MVXCommand::Print); });
}

MVXOutputRuns *MVXMainWindowController::outputRuns() const
{
    return _outputRuns;
}

void MVXMainWindowController::validateMenus()
{
    // Has to come first: the button below copies the state and the tip that this refreshes on the
    // Print action.
    _actions->validate();
    if (_printPalette) {
        // A proof run prints too: the button waits for it.
        const QAction *print = printAction();
        QPushButton *button = _printPalette->printButton();
        // Stricter than the menu item: with Print enabled and a proof under way, the expression is
        // true && !true, and the button is off.
        button->setEnabled(print->isEnabled() && !(_outputRuns && _outputRuns->isProofing()));
        button->setToolTip(print->statusTip());
    }
}

void MVXMainWindowController::updateTitle()
{
    // Qt shows its mark for unsaved changes in place of [*] while the window counts as modified
    // and removes the placeholder otherwise. An edited "Card.folvio" reads "Card.folvio* — Folvio"
    // where the platform uses an asterisk.
    setWindowTitle(tr("%1[*] — Folvio").arg(_saving->documentName()));
    setWindowModified(_document.isDocumentEdited());
}

void MVXMainWindowController::reportError(const QString &what, const QString &message)
{
    openMessage(QMessageBox::Warning, QStringLiteral("errorMessage"), what, message);
}

void MVXMainWindowController::tellImagesNotShown()
{
    const QString objectName = QStringLiteral("imagesNotShownMessage");
    // One such message at a time: while the box is open it is found by its name among the window's
    // direct children, and a further notification is dropped. The box deletes itself when closed,
    // so the next notification after that is told again.
    if (findChild<QMessageBox *>(objectName, Qt::FindDirectChildrenOnly))
        return;
    const MVXDocument *document = _canvas->document();
    const MVXSection *section = document ? document->currentSection() : nullptr;
    // Without a section or a layout the message is still shown, with an empty name.
    const MVXLayout *layout = section ? section->layout() : nullptr;
    openMessage(QMessageBox::Information, objectName,
                tr("The layout “%1” cannot show pictures on this paper.").arg(layout ? layout->name() : QString()),
                tr("The pictures were added to the document. To see and print them, choose a layout that fits the "
                   "paper in the layout browser, or another paper in the print palette."));
}

void MVXMainWindowController::openMessage(QMessageBox::Icon icon, const QString &objectName, const QString &what,
                                          const QString &message)
{
    // Modal to this window only, and without a nested event loop.
    auto *box = new QMessageBox(icon, _saving->documentName(), what, QMessageBox::Ok, this);
    box->setObjectName(objectName);
    // Names of documents and layouts are the user's text.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MVXMainWindowController::showWindow()
{
    // Fitted before it is shown, so that the window does not appear at one size and then jump to
    // another.
    MVXScreenFit::fitWindow(*this);
    show();
    // show() does nothing for a window that is already visible, so it is raised and activated too;
    // the question about unsaved changes relies on this to bring its document to the front.
    raise();
    activateWindow();
}

MVXPageThumbnailWriter *MVXMainWindowController::mainDocumentViewController()
{
    // Lent, not handed over: the canvas stays the window's and goes with it.
    return _canvas.get();
}

void MVXMainWindowController::print()
{
    if (_outputRuns)
        _outputRuns->print();
}

void MVXMainWindowController::proof()
{
    if (_outputRuns)
        _outputRuns->proof();
}

bool MVXMainWindowController::validateUserInterfaceItem(MVXDocumentAction action) const
{
    // Printing is the one action that depends on the window's state. It is refused without a
    // printer manager or while printProblem() names a reason.
    if (action != MVXDocumentAction::PrintDocument)
        return true;
    return _outputRuns && !_outputRuns->printProblem();
}

bool MVXMainWindowController::closeReviewed()
{
    // The flag holds for this one close(), whose closeEvent() reads it before close() returns;
    // cleared again, it lets a later close ask anew. Touching the member after close() relies on
    // the window being destroyed later, from the event loop, and not within the call.
    _changesReviewed = true;
    const bool closed = close();
    _changesReviewed = false;
    return closed;
}

void MVXMainWindowController::closeEvent(QCloseEvent *event)
{
    // A print run draws from the canvas: the window stays until the run has ended.
    const QPointer<MVXMainWindowController> window(this);
    // Comes before the question about unsaved changes, so that the user is not asked about saving
    // for a window that has to stay anyway. The function handed over closes the window again,
    // which goes through all the checks from the top.
    if (!MVXPrintRunGuard::confirmClose(_canvas.get(), [window] {
            if (window)
                window->close();
        })) {
        event->ignore();
        return;
    }
    if (!_changesReviewed && _document.isDocumentEdited()) {
        // Refused for now, whatever the answer will be. A yes comes back through closeReviewed(),
        // whose flag makes the second pass skip this branch.
        event->ignore();
        _saving->reviewUnsavedChanges([window](bool mayClose) {
            // Closed anew once this close has been refused: a close from
            // within its own close event would be dropped.
            if (mayClose && window)
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        // Not a plain close(): after "Don't Save" the document still counts as
                        // edited, and the question would come up again.
                        if (window)
                            window->closeReviewed();
                    },
                    Qt::QueuedConnection);
        });
        return;
    }
    event->accept();
    // Stored at the one point where nothing can refuse the close any more; restoreFrame() reads it
    // for the next window that is made.
    _canvas->environment().defaults->setValue(MVXPreferencesMainViewFrame, MVXSavedWindowFrame::text(geometry()));
    // The sidebars and the print settings stop following the document before it closes, as the
    // window's parts live on for a while after this method.
    _sidebars->stop();
    if (_printSettings)
        _printSettings->removeObservers();
    // The document lets go of this window and destroys it once control is
    // back in the event loop.
    _document.close();
}
