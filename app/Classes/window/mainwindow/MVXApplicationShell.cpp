#include "window/mainwindow/MVXApplicationShell.h"

#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "window/mainwindow/MVXMainWindowController.h"
#include "window/mainwindow/MVXSavePanel.h"
#include "window/mainwindow/MVXStandInStartWizard.h"

#include <QFileDialog>
#include <QMessageBox>

void MVXApplicationShell::openDocumentAtPath(const QString &path, QWidget *parent)
{
    if (!_documentController)
        return;
    const platform::Result<MVXPersistentDocument *> opened =
        _documentController->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
    if (opened)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Folvio"),
                                QObject::tr("The document \"%1\" could not be opened.").arg(path), QMessageBox::Ok,
                                parent);
    box->setInformativeText(opened.error().description);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::unique_ptr<MVXWindow> MVXApplicationShell::makeFirstStartWindow()
{
    // Printers always count as configured, so the document never asks for it.
    return nullptr;
}

std::unique_ptr<MVXStartWizard> MVXApplicationShell::makeStartWizard()
{
    return std::make_unique<MVXStandInStartWizard>();
}

std::unique_ptr<MVXMainWindow> MVXApplicationShell::makeMainWindow(MVXPersistentDocument &document)
{
    MVXMainWindowController::ApplicationCommands commands;
    commands.newDocument = [this] {
        if (_documentController)
            _documentController->newDocument();
    };
    commands.openDocument = [this] {
        const QString path = QFileDialog::getOpenFileName(nullptr, QObject::tr("Open"), QString(),
                                                          QObject::tr("Folvio documents (*.folvio)"));
        if (!path.isEmpty())
            openDocumentAtPath(path);
    };
    commands.quit = [this] { quit(); };
    return std::make_unique<MVXMainWindowController>(
        document, std::move(commands), _savePanel ? *_savePanel : MVXSavePanel::standard(), _printManager);
}

void MVXApplicationShell::quit()
{
    if (!_documentController || _quitting)
        return;
    Windows windows;
    for (MVXPersistentDocument *document : _documentController->documents())
        if (auto *window = dynamic_cast<MVXMainWindowController *>(document->mainWindowController()))
            windows << window;
    _quitting = true;
    reviewForQuit(windows, 0);
}

void MVXApplicationShell::reviewForQuit(const Windows &windows, qsizetype next)
{
    while (next < windows.size() && !windows.at(next))
        ++next;
    if (next == windows.size()) {
        _quitting = false;
        // Once the last answer has been handled: closing from within the
        // question's own report would keep the application from ending
        // with its last window.
        QMetaObject::invokeMethod(
            this, [this, windows] { closeForQuit(windows); }, Qt::QueuedConnection);
        return;
    }
    windows.at(next)->reviewUnsavedChanges([this, windows, next](bool mayClose) {
        if (mayClose)
            reviewForQuit(windows, next + 1);
        else
            _quitting = false;
    });
}

void MVXApplicationShell::closeForQuit(const Windows &windows)
{
    for (const QPointer<MVXMainWindowController> &window : windows)
        if (window && !window->closeReviewed())
            return;
    // What is left shows no document window (the start wizard): nothing to ask.
    if (_documentController)
        _documentController->closeAllDocuments();
}
