/*
 * Redirects the XDG data variables of the whole process into a temporary directory and puts the
 * old values back on destruction. Fixtures that overlap therefore have to end in the reverse order
 * of their making.
 */
#include "SupportFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SupportFolderFixture::SupportFolderFixture()
    : _savedHome(qgetenv("XDG_DATA_HOME")), _savedDirs(qgetenv("XDG_DATA_DIRS")),
      _hadHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")), _hadDirs(qEnvironmentVariableIsSet("XDG_DATA_DIRS"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(_root.filePath(QStringLiteral("user"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(_root.filePath(QStringLiteral("system"))));
}

SupportFolderFixture::~SupportFolderFixture()
{
    // An unset variable and an empty one both read as an empty array, so the flag decides between
    // setting and unsetting.
    if (_hadHome)
        qputenv("XDG_DATA_HOME", _savedHome);
    else
        qunsetenv("XDG_DATA_HOME");
    if (_hadDirs)
        qputenv("XDG_DATA_DIRS", _savedDirs);
    else
        qunsetenv("XDG_DATA_DIRS");
}

QString SupportFolderFixture::userFolder() const
{
    return _root.filePath(QStringLiteral("user/Folvio"));
}

QString SupportFolderFixture::systemFolder() const
{
    return _root.filePath(QStringLiteral("system/Folvio"));
}

QString SupportFolderFixture::write(const QString &folder, const QString &relativePath, const QByteArray &contents)
{
    const QString path = QDir(folder).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure like a failed open, and both give a null path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        return {};
    return path;
}
