/*
 * Turns a save request into an openDocumentFileDialog() call in AcceptSave mode, passing the
 * proposed path on unchanged; standard() hands out one static object, built when first asked for.
 */
#include "window/mainwindow/MVXSavePanel.h"

#include "window/mainwindow/MVXDocumentFileDialog.h"

namespace {

class FileDialogSavePanel final : public MVXSavePanel
{
public:
    void chooseDocumentPath(QWidget *window, const QString &proposedPath,
                            std::function<void(const QString &path)> chosen) override
    {
        openDocumentFileDialog(window, QObject::tr("Save As"), proposedPath, QFileDialog::AcceptSave,
                               std::move(chosen));
    }
};

} // namespace

MVXSavePanel &MVXSavePanel::standard()
{
    static FileDialogSavePanel panel;
    return panel;
}
