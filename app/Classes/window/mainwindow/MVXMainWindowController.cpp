#include "window/mainwindow/MVXMainWindowController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellNotifications.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "window/mainwindow/MVXSavePanel.h"
#include "window/mediabrowser/MVXFolderMediaSource.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "window/overview/MVXOverviewViewController.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoActions.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

#include <iterator>

namespace {

// The platform's keys for `key`; `linuxKey` where the platform defines none
// (the offscreen platform follows another desktop's conventions).
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence &linuxKey = {})
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    return keys.isEmpty() && !linuxKey.isEmpty() ? QList<QKeySequence>{linuxKey} : keys;
}

void tell(const std::function<void(bool)> &done, bool value)
{
    if (done)
        done(value);
}

} // namespace

MVXMainWindowController::MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands,
                                                 MVXSavePanel &savePanel, MVXManagePrinting *printManager)
    : _document(document), _commands(std::move(commands)), _savePanel(savePanel)
{
    _canvas = std::make_unique<MVXMainDocumentViewController>(document.document(), MVXCanvasEnvironment::standard());
    setCentralWidget(_canvas->view());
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
    updateTitle();
    connect(document.undoManager(), &platform::UndoManager::changed, this, &MVXMainWindowController::updateTitle);
    // In the right sidebar too: the page overview.
    auto *overview = new QDockWidget(MVXOverviewViewController::accordionButtonTitle(), this);
    overview->setObjectName(QStringLiteral("pageOverview"));
    overview->setFeatures(QDockWidget::NoDockWidgetFeatures);
    overview->setWidget(new MVXOverviewViewController(*_canvas));
    addDockWidget(Qt::RightDockWidgetArea, overview);
    auto *mediaBrowser = new MVXMediaBrowserViewController(MVXFolderMediaSource::standardSources());
    mediaBrowser->setDocument(document.document());
    auto *mediaDock = new QDockWidget(tr("Images"), this);
    mediaDock->setObjectName(QStringLiteral("mediaBrowser"));
    mediaDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    mediaDock->setWidget(mediaBrowser);
    addDockWidget(Qt::LeftDockWidgetArea, mediaDock);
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
    const auto addCommand = [&](const QString &title, const QList<QKeySequence> &keys, std::function<void()> run) {
        QAction *action = menu->addAction(title);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    addCommand(tr("&New"), standardKeys(QKeySequence::New), [this] {
        if (_commands.newDocument)
            _commands.newDocument();
    });
    addCommand(tr("&Open..."), standardKeys(QKeySequence::Open), [this] {
        if (_commands.openDocument)
            _commands.openDocument();
    });
    file->addSeparator();
    addCommand(tr("&Save"), standardKeys(QKeySequence::Save), [this] { saveDocument(); });
    addCommand(tr("Save &As..."), standardKeys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
               [this] { saveDocumentAs(); });
    addCommand(tr("D&uplicate"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S)},
               [this] { duplicateDocument(); });
    file->addSeparator();
    addCommand(tr("&Close"), standardKeys(QKeySequence::Close), [this] { close(); });
    addCommand(tr("&Quit"), standardKeys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] {
        if (_commands.quit)
            _commands.quit();
    });

    menu = menuBar()->addMenu(tr("&View"));
    addCommand(tr("Zoom &In"), standardKeys(QKeySequence::ZoomIn), [this] { _canvas->zoomIn(); });
    addCommand(tr("Zoom &Out"), standardKeys(QKeySequence::ZoomOut), [this] { _canvas->zoomOut(); });
    addCommand(tr("&Fit Page"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { _canvas->zoomToFitWindow(); });
    addCommand(tr("&Actual Size"), {}, [this] { _canvas->setZoomLevel(100); });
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
    _undoAction = platform::makeUndoAction(*_document.undoManager(), this);
    _redoAction = platform::makeRedoAction(*_document.undoManager(), this);
    edit->addAction(_undoAction);
    edit->addAction(_redoAction);
    edit->addSeparator();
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

QString MVXMainWindowController::documentName() const
{
    const QUrl url = _document.fileURL();
    return url.isEmpty() ? tr("Untitled") : QFileInfo(url.toLocalFile()).fileName();
}

void MVXMainWindowController::updateTitle()
{
    setWindowTitle(tr("%1[*] — Folvio").arg(documentName()));
    setWindowModified(_document.isDocumentEdited());
}

void MVXMainWindowController::saveDocument(SaveDone done)
{
    if (_document.fileURL().isEmpty()) {
        saveDocumentAs(std::move(done));
        return;
    }
    saveFinished(_document.saveDocument(), done);
}

void MVXMainWindowController::saveFinished(const platform::Result<void> &saved, const SaveDone &done)
{
    updateTitle();
    if (!saved)
        reportError(tr("The document could not be saved."), saved.error().description);
    tell(done, bool(saved));
}

QString MVXMainWindowController::proposedSavePath() const
{
    const QUrl url = _document.fileURL();
    if (!url.isEmpty())
        return url.toLocalFile();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(documentName() + QLatin1Char('.') + MVXPersistentDocument::fileExtension);
}

void MVXMainWindowController::saveDocumentAs(SaveDone done)
{
    const QPointer<MVXMainWindowController> window(this);
    _savePanel.chooseDocumentPath(this, proposedSavePath(), [window, done = std::move(done)](const QString &chosen) {
        if (!window || chosen.isEmpty()) {
            tell(done, false);
            return;
        }
        QString path = chosen;
        const QString extension = QLatin1Char('.') + MVXPersistentDocument::fileExtension;
        if (!path.endsWith(extension, Qt::CaseInsensitive))
            path += extension;
        window->saveFinished(window->_document.saveDocumentAs(QUrl::fromLocalFile(path)), done);
    });
}

void MVXMainWindowController::duplicateDocument()
{
    if (const platform::Result<MVXPersistentDocument *> copy = _document.duplicateDocument(); !copy)
        reportError(tr("The document could not be duplicated."), copy.error().description);
}

void MVXMainWindowController::reportError(const QString &what, const QString &message)
{
    // Modal to this window only, and without a nested event loop.
    auto *box = new QMessageBox(QMessageBox::Warning, documentName(), what, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("errorMessage"));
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

void MVXMainWindowController::reviewUnsavedChanges(std::function<void(bool mayClose)> done)
{
    if (_reviewing) {
        done(false);
        return;
    }
    if (!_document.isDocumentEdited()) {
        done(true);
        return;
    }
    enum Answer { Save, DontSave, Cancel };
    platform::Alert alert{tr("Do you want to save the changes made to the document \"%1\"?").arg(documentName()),
                          tr("Your changes will be lost if you don't save them."),
                          {tr("Save"), tr("Don't Save"), tr("Cancel")}};
    alert.cancelButton = Cancel;
    // The question is about this window: the user sees which one.
    showWindow();
    _reviewing = true;
    const QPointer<MVXMainWindowController> window(this);
    platform::AlertPresenter::beginSheetModal(alert, this, [window, done = std::move(done)](int answer) {
        if (!window) {
            done(false);
            return;
        }
        window->_reviewing = false;
        if (answer == Save)
            window->saveDocument(done);
        else
            done(answer == DontSave);
    });
}

bool MVXMainWindowController::closeReviewed()
{
    _changesReviewed = true;
    const bool closed = close();
    _changesReviewed = false;
    return closed;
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
    if (!_changesReviewed && _document.isDocumentEdited()) {
        event->ignore();
        reviewUnsavedChanges([window](bool mayClose) {
            // Closed anew once this close has been refused: a close from
            // within its own close event would be dropped.
            if (mayClose && window)
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        if (window)
                            window->closeReviewed();
                    },
                    Qt::QueuedConnection);
        });
        return;
    }
    event->accept();
    if (_printPalette)
        _printPalette->removeObservers();
    // The document lets go of this window and destroys it once control is
    // back in the event loop.
    _document.close();
}
