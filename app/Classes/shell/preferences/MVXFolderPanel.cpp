#include "MVXFolderPanel.h"

#include <QFileDialog>

namespace {

class FileDialogFolderPanel final : public MVXFolderPanel
{
public:
    void chooseFolder(QWidget *window, const QString &folder, std::function<void(const QString &)> chosen) override
    {
        auto *dialog = new QFileDialog(window, QObject::tr("Choose a Folder"), folder);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
            const QStringList folders = dialog->selectedFiles();
            chosen(result == QDialog::Accepted && !folders.isEmpty() ? folders.first() : QString());
        });
        dialog->open();
    }
};

} // namespace

MVXFolderPanel &MVXFolderPanel::standard()
{
    static FileDialogFolderPanel panel;
    return panel;
}
