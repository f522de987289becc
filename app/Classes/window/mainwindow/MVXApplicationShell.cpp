#include "window/mainwindow/MVXApplicationShell.h"

#include "document/persistence/MVXDocumentController.h"
#include "window/mainwindow/MVXMainWindowController.h"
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
    return std::make_unique<MVXMainWindowController>(document, std::move(commands), _printManager);
}
