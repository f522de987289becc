/*
 * Opens file dialogs without blocking and passes the answer to a callback, the single-file form
 * wrapping the general one.
 */
#include "widgets/desktop/MVXFileDialog.h"

#include <QFileDialog>

void openFileDialog(QFileDialog *dialog, std::function<void(const QStringList &files)> answered)
{
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback moves into the connection and so outlives this call; the dialog's deletion is
    // deferred, so its files can still be read here.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answered = std::move(answered)](int result) {
        answered(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void openSingleFileDialog(QFileDialog *dialog, std::function<void(const QString &file)> answered)
{
    openFileDialog(dialog, [answered = std::move(answered)](const QStringList &files) {
        answered(files.isEmpty() ? QString() : files.first());
    });
}
