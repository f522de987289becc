/*
 * Supplies the application's folder chooser: one shared object makes a new QFileDialog in
 * directory mode for each request and hands it, with the caller's callback, to
 * openSingleFileDialog.
 */
#include "MVXFolderPanel.h"

#include "widgets/desktop/MVXFileDialog.h"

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
        openSingleFileDialog(dialog, std::move(chosen));
    }
};

} // namespace

MVXFolderPanel &MVXFolderPanel::standard()
{
    static FileDialogFolderPanel panel;
    return panel;
}
