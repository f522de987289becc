/*
 * Forwards requests for a document to openDocumentFileDialog() through one panel object, which is
 * made on the first call of standard() and shared from then on.
 */
#include "window/mainwindow/MVXOpenPanel.h"

#include "window/mainwindow/MVXDocumentFileDialog.h"

namespace {

class FileDialogOpenPanel final : public MVXOpenPanel
{
public:
    void chooseDocumentPath(QWidget *window, std::function<void(const QString &path)> chosen) override
    {
        openDocumentFileDialog(window, QObject::tr("Open"), QString(), QFileDialog::AcceptOpen, std::move(chosen));
    }
};

} // namespace

MVXOpenPanel &MVXOpenPanel::standard()
{
    static FileDialogOpenPanel panel;
    return panel;
}
