#include "window/toolbar/MVXImageChooser.h"

#include "shell/helpers/MVXFileDialog.h"

#include <QFileDialog>

namespace {

// A pattern for `extension` in any letter case: "jpg" gives "*.[jJ][pP][gG]".
QString anyCasePattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar character : extension) {
        const QChar lower = character.toLower();
        const QChar upper = character.toUpper();
        if (lower == upper)
            pattern += character;
        else
            pattern += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    }
    return pattern;
}

class FileDialogImageChooser final : public MVXImageChooser
{
public:
    void chooseImages(QWidget *window, std::function<void(const QStringList &paths)> chosen) override
    {
        auto *dialog = new QFileDialog(window, QObject::tr("Place"));
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setNameFilter(QObject::tr("Images (%1)").arg(nameFilters().join(QLatin1Char(' '))));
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
        patterns << anyCasePattern(extension);
    return patterns;
}

MVXImageChooser &MVXImageChooser::standard()
{
    static FileDialogImageChooser chooser;
    return chooser;
}
