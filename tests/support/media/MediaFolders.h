#pragma once

#include "SupportFolderFixture.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A private data folder for the media tests, which holds the user's support
// folder "Folvio" while the object lives (see SupportFolderFixture). Paths
// are relative to root().
class MediaFolders
{
public:
    // Creates root(), so files can be written there at once.
    MediaFolders();

    QString root() const;
    QString support() const;
    QString printMedia() const;
    QString path(const QString &relative) const;

    // Writes `data` at `relative` below root(), making the folders on the way.
    QString write(const QString &relative, const QByteArray &data) const;
    static QByteArray read(const QString &path);

    // Every file below `folder` (relative path → bytes): for checking that
    // nothing changed.
    static QMap<QString, QByteArray> snapshot(const QString &folder);

private:
    SupportFolderFixture _folders;
};
