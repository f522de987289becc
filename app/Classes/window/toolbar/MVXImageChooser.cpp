/*
 * Offers image files through a Qt file dialog and keeps the list of extensions that the dialog
 * accepts. The dialog's filter is built from the name patterns, and these from the extension list,
 * so a format added to that list reaches the dialog by itself. The caller's callback is passed on
 * to openFileDialog together with the dialog.
 */
#include "window/toolbar/MVXImageChooser.h"

#include "widgets/desktop/MVXFileDialog.h"

#include <QFileDialog>

namespace {

class FileDialogImageChooser final : public MVXImageChooser
{
public:
    void chooseImages(QWidget *window, std::function<void(const QStringList &paths)> chosen) override
    {
        auto *dialog = new QFileDialog(window, QObject::tr("Place"));
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Qt reads the space-separated patterns inside the parentheses, so the text becomes
        // "Images (*.bmp *.gif *.jpeg ...)".
        dialog->setNameFilter(QObject::tr("Images (%1)").arg(nameFilters().join(QLatin1Char(' '))));
        // Qt's own dialog matches the patterns in any letter case (its
        // filter has no QDir::CaseSensitive); a desktop's dialog may not,
        // and would hide "IMG_0001.JPG".
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        openFileDialog(dialog, std::move(chosen));
    }
};

} // namespace

const QStringList &MVXImageChooser::imageExtensions()
{
    static const QStringList extensions{QStringLiteral("bmp"),  QStringLiteral("gif"), QStringLiteral("jpeg"),
                                        QStringLiteral("jpg"),  QStringLiteral("png"), QStringLiteral("tif"),
                                        QStringLiteral("tiff"), QStringLiteral("pdf"), QStringLiteral("psd")};
    return extensions;
}

QStringList MVXImageChooser::nameFilters()
{
    QStringList patterns;
    for (const QString &extension : imageExtensions())
        patterns << QStringLiteral("*.") + extension;
    return patterns;
}

MVXImageChooser &MVXImageChooser::standard()
{
    // Built on the first call and then shared by later callers; it has no fields, so nothing
    // carries over between requests.
    static FileDialogImageChooser chooser;
    return chooser;
}
