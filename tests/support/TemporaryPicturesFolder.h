#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Makes the user's Pictures folder a new empty temporary folder while alive
// (XDG_CONFIG_HOME points at a folder whose user-dirs.dirs names it).
class TemporaryPicturesFolder
{
public:
    TemporaryPicturesFolder() : _savedConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir(_home.path()).mkpath(QStringLiteral("config"));
        QDir(_home.path()).mkpath(QStringLiteral("Pictures"));
        QFile dirs(QDir(_home.path()).filePath(QStringLiteral("config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_PICTURES_DIR=\"" + path().toUtf8() + "\"\n");
        qputenv("XDG_CONFIG_HOME", QDir(_home.path()).filePath(QStringLiteral("config")).toUtf8());
    }
    ~TemporaryPicturesFolder() { qputenv("XDG_CONFIG_HOME", _savedConfigHome); }
    TemporaryPicturesFolder(const TemporaryPicturesFolder &) = delete;
    TemporaryPicturesFolder &operator=(const TemporaryPicturesFolder &) = delete;

    QString path() const { return QDir(_home.path()).filePath(QStringLiteral("Pictures")); }
    // A path inside the temporary home, beside the Pictures folder.
    QString homePath(const QString &name) const { return QDir(_home.path()).filePath(name); }

private:
    QTemporaryDir _home;
    QByteArray _savedConfigHome;
};
