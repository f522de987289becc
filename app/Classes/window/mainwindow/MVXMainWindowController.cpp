#include "window/mainwindow/MVXMainWindowController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printing/operation/MVXPrintRunGuard.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

MVXMainWindowController::MVXMainWindowController(MVXPersistentDocument &document, ApplicationCommands commands)
    : _document(document), _commands(std::move(commands))
{
    _canvas = std::make_unique<MVXMainDocumentViewController>(document.document(), MVXCanvasEnvironment::standard());
    setCentralWidget(_canvas->view());
    const QUrl url = document.fileURL();
    setWindowTitle(url.isEmpty() ? tr("Untitled") : QFileInfo(url.toLocalFile()).fileName());
    resize(1100, 800);
    buildMenus();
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
    addCommand(tr("Save &As..."), QKeySequence::SaveAs, [this] { saveDocumentAs(); });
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

void MVXMainWindowController::reportError(const QString &what, const QString &message)
{
    // A sheet: window-modal, without a nested event loop.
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
    // The document lets go of this window and destroys it once control is
    // back in the event loop.
    _document.close();
}
