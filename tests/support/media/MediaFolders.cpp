/*
 * Derives every path of the private test folder from the user folder that the fixture names: root
 * is its parent, on which path and write build, while printMedia lies inside it. The constructor
 * creates only root, not the support folder. Comparing two snapshot maps shows what changed in
 * between.
 */
#include "MediaFolders.h"

#include "printers/support/MVXSupportDirectories.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

MediaFolders::MediaFolders()
{
    QDir().mkpath(root());
}

QString MediaFolders::root() const
{
    return QFileInfo(_folders.userFolder()).path();
}

QString MediaFolders::support() const
{
    return _folders.userFolder();
}

QString MediaFolders::printMedia() const
{
    return QDir(support()).filePath(MVXSupportDirectories::PrintMedia);
}

QString MediaFolders::path(const QString &relative) const
{
    return QDir(root()).filePath(relative);
}

QString MediaFolders::write(const QString &relative, const QByteArray &data) const
{
    return SupportFolderFixture::write(root(), relative, data);
}

QByteArray MediaFolders::read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> MediaFolders::snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info(file);
        const QString relative = QDir(folder).relativeFilePath(file);
        // Links are tested first because isDir follows them: a link to a folder would be recorded
        // as a plain folder and its target lost.
        if (info.isSymLink())
            files.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        else
            files.insert(relative, info.isDir() ? QByteArray("<folder>") : read(file));
    }
    return files;
}
