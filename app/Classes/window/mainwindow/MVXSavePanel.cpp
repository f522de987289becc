#include "window/mainwindow/MVXSavePanel.h"

#include "document/persistence/MVXPersistentDocument.h"

#include <QFileDialog>

namespace {

class FileDialogSavePanel final : public MVXSavePanel
{
public:
    void chooseDocumentPath(QWidget *window, const QString &proposedPath,
                            std::function<void(const QString &path)> chosen) override
    {
        auto *dialog = new QFileDialog(window, QObject::tr("Save As"), proposedPath,
                                       QObject::tr("Folvio documents (*.%1)").arg(MVXPersistentDocument::fileExtension));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(MVXPersistentDocument::fileExtension);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
            const QStringList files = dialog->selectedFiles();
            chosen(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
        });
        dialog->open();
    }
};

} // namespace

MVXSavePanel &MVXSavePanel::standard()
{
    static FileDialogSavePanel panel;
    return panel;
}
