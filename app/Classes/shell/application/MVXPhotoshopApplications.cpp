/*
 * Finds programs by walking the desktop's application folders and handing the text of each small
 * enough entry to a parser, which gives back a program or nothing. The parser works on text alone,
 * except when it looks up a bare program name. Programs are kept once, in the order found.
 */
#include "shell/application/MVXPhotoshopApplications.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QStringList kPhotoshopTypes{QStringLiteral("image/vnd.adobe.photoshop"), QStringLiteral("image/x-photoshop"),
                                  QStringLiteral("application/x-photoshop")};

// A desktop entry is small; a larger file is not one.
constexpr qint64 kMaxEntryBytes = 64 * 1024;

} // namespace

QString MVXPhotoshopApplications::editorInEntry(const QString &entry)
{
    // MimeType and Exec may come in either order, so both are only noted in the loop and judged
    // after the last line.
    bool inMainGroup = false;
    bool declaresPhotoshop = false;
    QString program;
    for (const QString &rawLine : entry.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            // Another group, such as "[Desktop Action new]", turns this off again, so its own Exec
            // line cannot replace the main one.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        if (line.startsWith(QLatin1String("MimeType="))) {
            const QStringList types = line.mid(9).split(u';', Qt::SkipEmptyParts);
            declaresPhotoshop = std::any_of(types.begin(), types.end(),
                                            [](const QString &type) { return kPhotoshopTypes.contains(type.trimmed()); });
        } else if (line.startsWith(QLatin1String("Exec="))) {
            // Splitting honours quotes: "/opt/My App/run" in double quotes, followed by %f, gives
            // the program /opt/My App/run.
            const QStringList words = QProcess::splitCommand(line.mid(5));
            program = words.isEmpty() ? QString() : words.first();
        }
    }
    if (!declaresPhotoshop || program.isEmpty())
        return {};
    // The lookup gives an empty string for a program that is not found, which the caller skips
    // like an entry without Photoshop types.
    return program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
}

QStringList MVXPhotoshopApplications::editorsOfPhotoshopFiles()
{
    QStringList editors;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile file(entries.next());
            if (file.size() > kMaxEntryBytes || !file.open(QIODevice::ReadOnly))
                continue;
            const QString editor = editorInEntry(QString::fromUtf8(file.readAll()));
            if (!editor.isEmpty() && !editors.contains(editor))
                editors << editor;
        }
    }
    return editors;
}
