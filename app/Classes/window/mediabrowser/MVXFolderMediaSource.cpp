/*
 * Lists subfolders and image files from the disk at each call and keeps no entries between calls.
 * standardSources() makes the sources for the standard places; the path that folders() gives for
 * an entry can be passed back to folders() or objects() to go one level deeper, while an empty key
 * means the source's own folder.
 */
#include "window/mediabrowser/MVXFolderMediaSource.h"

#include "window/mediabrowser/MVXMediaBrowserParsers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <tuple>

namespace {

// The format "png" becomes "*.png". QDir matches name filters without regard to case unless told
// otherwise, so "photo.PNG" is found too.
QStringList imageNameFilters()
{
    QStringList filters;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    return filters;
}

constexpr QDir::SortFlags kByName = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;

} // namespace

MVXFolderMediaSource::MVXFolderMediaSource(QString name, QString path) : _name(std::move(name)), _path(std::move(path))
{}

std::vector<std::unique_ptr<MVXMediaSource>> MVXFolderMediaSource::standardSources()
{
    const std::tuple<const QString &, const char *, QStandardPaths::StandardLocation> places[] = {
        {MVXMediaBrowserParsers::PicturesFolder, QT_TRANSLATE_NOOP("MVXFolderMediaSource", "Pictures"),
         QStandardPaths::PicturesLocation},
        {MVXMediaBrowserParsers::DesktopFolder, QT_TRANSLATE_NOOP("MVXFolderMediaSource", "Desktop"),
         QStandardPaths::DesktopLocation},
    };
    std::vector<std::unique_ptr<MVXMediaSource>> sources;
    QStringList seen;
    for (const auto &[identifier, name, location] : places) {
        if (!MVXMediaBrowserParsers::isAllowed(identifier))
            continue;
        // The canonical path is empty for a folder that does not exist, and it resolves links, so
        // `seen` catches two places that are really one. If Desktop links to Pictures, only
        // Pictures is kept, because it comes first.
        const QString path = QFileInfo(QStandardPaths::writableLocation(location)).canonicalFilePath();
        if (path.isEmpty() || !QFileInfo(path).isDir() || seen.contains(path))
            continue;
        seen << path;
        sources.push_back(std::make_unique<MVXFolderMediaSource>(
            QCoreApplication::translate("MVXFolderMediaSource", name), path));
    }
    return sources;
}

QList<MVXMediaFolder> MVXFolderMediaSource::folders(const QString &folder) const
{
    QList<MVXMediaFolder> folders;
    const QFileInfoList entries =
        QDir(pathOf(folder)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, kByName);
    for (const QFileInfo &entry : entries)
        folders.append({entry.absoluteFilePath(), entry.fileName()});
    return folders;
}

QList<MVXMediaObject> MVXFolderMediaSource::objects(const QString &folder) const
{
    // Built once, on the first call, and then shared by all sources.
    static const QStringList filters = imageNameFilters();
    QList<MVXMediaObject> objects;
    // Files only, without QDir::System: no FIFO, socket or device, nor a
    // link to one.
    const QFileInfoList entries = QDir(pathOf(folder)).entryInfoList(filters, QDir::Files, kByName);
    for (const QFileInfo &entry : entries)
        objects.append({MVXMediaObject::Kind::File, entry.fileName(), QUrl::fromLocalFile(entry.absoluteFilePath()), {},
                        {}, entry.lastModified()});
    return objects;
}
