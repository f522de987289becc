#include "window/mainwindow/MVXMainWindowController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellNotifications.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "printpanel/palette/MVXPrintViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

#include <iterator>

MVXMainWindowController::MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands,
                                                 MVXManagePrinting *printManager)
    : _document(document), _commands(std::move(commands))
{
    _canvas = std::make_unique<MVXMainDocumentViewController>(document.document(), MVXCanvasEnvironment::standard());
    setCentralWidget(_canvas->view());
    const QUrl url = document.fileURL();
    setWindowTitle(url.isEmpty() ? tr("Untitled") : QFileInfo(url.toLocalFile()).fileName());
    resize(1100, 800);
    buildMenus();
    if (printManager) {
        // After the canvas, which follows the palette's switches between roll and sheets.
        _printPalette = new MVXPrintViewController(document.document(), *printManager);
        auto *dock = new QDockWidget(tr("Print"), this);
        dock->setObjectName(QStringLiteral("printPalette"));
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock->setWidget(_printPalette);
        addDockWidget(Qt::RightDockWidgetArea, dock);
    }
    // Shortcuts of disabled items do nothing: the items follow the selection.
    platform::NotificationCenter &center = *_canvas->environment().notificationCenter;
    for (const QString &name : {MVXCellSelectedNotification, MVXCellDeselectedNotification})
        center.addObserver(this, name, _canvas->document(), [this](const platform::Notification &) { validateMenus(); });
    validateMenus();
}

MVXMainWindowController::~MVXMainWindowController()
{
    // The canvas view is a child of the window; the canvas goes first so that
    // its scene outlives the view no longer.
    takeCentralWidget();
    _canvas.reset();
}

void MVXMainWindowController::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QMenu *menu = file;
    const auto addCommand = [&](const QString &title, QKeySequence key, std::function<void()> run) {
        QAction *action = menu->addAction(title);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    addCommand(tr("&New"), QKeySequence::New, [this] {
        if (_commands.newDocument)
            _commands.newDocument();
    });
    addCommand(tr("&Open..."), QKeySequence::Open, [this] {
        if (_commands.openDocument)
            _commands.openDocument();
    });
    file->addSeparator();
    addCommand(tr("&Save"), QKeySequence::Save, [this] {
        if (_document.fileURL().isEmpty()) {
            saveDocumentAs();
            return;
        }
        if (const platform::Result<void> saved = _document.saveDocument(); !saved)
            reportError(tr("The document could not be saved."), saved.error().description);
    });
    // Ctrl+Shift+S duplicates, as the canvas keys have it; Save As moves to the next key up.
    addCommand(tr("D&uplicate"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { duplicateDocument(); });
    addCommand(tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S),
               [this] { saveDocumentAs(); });
    file->addSeparator();
    addCommand(tr("&Close"), QKeySequence::Close, [this] { close(); });

    menu = menuBar()->addMenu(tr("&View"));
    addCommand(tr("Zoom &In"), QKeySequence::ZoomIn, [this] { _canvas->zoomIn(); });
    addCommand(tr("Zoom &Out"), QKeySequence::ZoomOut, [this] { _canvas->zoomOut(); });
    addCommand(tr("&Fit Page"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { _canvas->zoomToFitWindow(); });
    addCommand(tr("&Actual Size"), QKeySequence(), [this] { _canvas->setZoomLevel(100); });
    menu->addSeparator();
    QAction *rulers = menu->addAction(QString());
    const auto titleRulers = [this, rulers] {
        rulers->setText(_canvas->rulersVisible() ? tr("Hide Rulers") : tr("Show Rulers"));
    };
    titleRulers();
    connect(rulers, &QAction::triggered, this, [this, titleRulers] {
        toggleRuler();
        titleRulers();
    });
    buildCanvasMenus();
}

void MVXMainWindowController::buildCanvasMenus()
{
    using Command = MVXMainDocumentViewController::MenuCommand;
    QMenu *menu = nullptr;
    const auto addCommand = [&](const QString &title, QKeySequence key, Command command) {
        QAction *action = menu->addAction(title);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, command] {
            // A shortcut may come before the item was validated again.
            if (_canvas->validateMenuCommand(command))
                _canvas->performMenuCommand(command);
        });
        _canvasActions.insert(command, action);
    };
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    menu = edit;
    addCommand(tr("Select &All"), QKeySequence::SelectAll, Command::SelectAll);
    addCommand(tr("Select All on &Page"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), Command::SelectAllOnPage);
    edit->addSeparator();
    addCommand(tr("D&uplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), Command::DuplicateSelectedCells);
    addCommand(tr("&Delete"), QKeySequence::Delete, Command::Delete);
    edit->addSeparator();
    QMenu *cutting = edit->addMenu(tr("&Cutting Mode"));
    _cuttingModes = new QActionGroup(this);
    const QString modes[] = {tr("After Last Picture"), tr("After Each Group"), tr("Around Each Group"),
                             tr("Custom Cut Marks"), tr("None")};
    for (int mode = 0; mode < int(std::size(modes)); ++mode) {
        QAction *action = cutting->addAction(modes[mode]);
        action->setCheckable(true);
        _cuttingModes->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { _canvas->autocutSelection(mode); });
    }

    QMenu *arrange = menuBar()->addMenu(tr("&Arrange"));
    menu = arrange;
    addCommand(tr("Flip &Horizontally"), QKeySequence(), Command::FlipHorizontally);
    addCommand(tr("Flip &Vertically"), QKeySequence(), Command::FlipVertically);
    addCommand(tr("&Center on Page"), QKeySequence(), Command::CenterSelectedCells);
    arrange->addSeparator();
    addCommand(tr("Bring to &Front"), QKeySequence(), Command::CellsToFront);
    addCommand(tr("Bring F&orward"), QKeySequence(), Command::CellsMoveForward);
    addCommand(tr("Send &Backward"), QKeySequence(), Command::CellsMoveBack);
    addCommand(tr("Send to Bac&k"), QKeySequence(), Command::CellsToBackground);

    for (QMenu *validated : {edit, cutting, arrange})
        connect(validated, &QMenu::aboutToShow, this, &MVXMainWindowController::validateMenus);
}

QAction *MVXMainWindowController::canvasAction(MVXMainDocumentViewController::MenuCommand command) const
{
    return _canvasActions.value(command);
}

QList<QAction *> MVXMainWindowController::cuttingModeActions() const
{
    return _cuttingModes ? _cuttingModes->actions() : QList<QAction *>();
}

void MVXMainWindowController::validateMenus()
{
    for (auto it = _canvasActions.cbegin(); it != _canvasActions.cend(); ++it)
        if (it.value())
            it.value()->setEnabled(_canvas->validateMenuCommand(it.key()));
    const QList<QAction *> modes = cuttingModeActions();
    const int mode = _canvas->autocutMode();
    for (qsizetype index = 0; index < modes.size(); ++index)
        modes[index]->setChecked(index == mode);
}

void MVXMainWindowController::toggleRuler()
{
    const bool visible = !_canvas->rulersVisible();
    _canvas->setRulersVisible(visible);
    // New windows start the same way.
    _canvas->environment().defaults->setValue(MVXPreferencesRulersVisible, visible);
}

void MVXMainWindowController::saveDocumentAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save As"), QString(), tr("Folvio documents (*.folvio)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".") + MVXPersistentDocument::fileExtension, Qt::CaseInsensitive))
        path += QStringLiteral(".") + MVXPersistentDocument::fileExtension;
    if (const platform::Result<void> saved = _document.saveDocumentAs(QUrl::fromLocalFile(path)); !saved) {
        reportError(tr("The document could not be saved."), saved.error().description);
        return;
    }
    setWindowTitle(QFileInfo(path).fileName());
}

void MVXMainWindowController::duplicateDocument()
{
    if (const platform::Result<MVXPersistentDocument *> copy = _document.duplicateDocument(); !copy)
        reportError(tr("The document could not be duplicated."), copy.error().description);
}

void MVXMainWindowController::reportError(const QString &what, const QString &message)
{
    // Modal to this window only, and without a nested event loop.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), what, QMessageBox::Ok, this);
    box->setInformativeText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MVXMainWindowController::showWindow()
{
    show();
    raise();
    activateWindow();
}

MVXPageThumbnailWriter *MVXMainWindowController::mainDocumentViewController()
{
    return _canvas.get();
}

void MVXMainWindowController::print()
{
}

bool MVXMainWindowController::validateUserInterfaceItem(MVXDocumentAction action) const
{
    return action != MVXDocumentAction::PrintDocument;
}

void MVXMainWindowController::closeEvent(QCloseEvent *event)
{
    // A print run draws from the canvas: the window stays until the run has ended.
    const QPointer<MVXMainWindowController> window(this);
    if (!MVXPrintRunGuard::confirmClose(_canvas.get(), [window] {
            if (window)
                window->close();
        })) {
        event->ignore();
        return;
    }
    event->accept();
    if (_printPalette)
        _printPalette->removeObservers();
    // The document lets go of this window and destroys it once control is
    // back in the event loop.
    _document.close();
}
