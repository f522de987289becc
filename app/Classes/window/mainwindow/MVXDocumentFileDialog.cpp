/*
 * Sets up a Qt file dialog for one type of document and hands it to openSingleFileDialog()
 * together with the callback.
 */
#include "window/mainwindow/MVXDocumentFileDialog.h"

#include "document/persistence/MVXPersistentDocument.h"
#include "widgets/desktop/MVXFileDialog.h"

void openDocumentFileDialog(QWidget *window, const QString &title, const QString &path, QFileDialog::AcceptMode mode,
                            std::function<void(const QString &path)> chosen)
{
    auto *dialog = new QFileDialog(window, title, path,
                                   QObject::tr("Folvio documents (*.%1)").arg(MVXPersistentDocument::fileExtension));
    dialog->setAcceptMode(mode);
    // Qt adds the default suffix to a typed name that has none; a dialog for opening instead
    // accepts a single file that exists.
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(MVXPersistentDocument::fileExtension);
    else
        dialog->setFileMode(QFileDialog::ExistingFile);
    openSingleFileDialog(dialog, std::move(chosen));
}
