#pragma once

#include "window/mediabrowser/MVXMediaSource.h"

#include <memory>
#include <vector>

// A folder of the user's and the folders inside it, with the image files
// QImageReader reads (by their extension). Folders and files are listed by
// name, without hidden ones. Links to folders are not followed (no loops,
// no leaving the folder), and special files (FIFOs, sockets, devices) are
// never listed, so nothing listed blocks when opened. A folder's key is its
// path.
class MVXFolderMediaSource final : public MVXMediaSource
{
public:
    MVXFolderMediaSource(QString name, QString path);

    // The user's Pictures and Desktop folders, those that exist and that the
    // media browser's sources allow (MVXMediaBrowserParsers), each once.
    static std::vector<std::unique_ptr<MVXMediaSource>> standardSources();

    QString name() const override { return _name; }
    QList<MVXMediaFolder> folders(const QString &folder) const override;
    QList<MVXMediaObject> objects(const QString &folder) const override;
    QString directoryOf(const QString &folder) const override { return pathOf(folder); }

private:
    QString pathOf(const QString &folder) const { return folder.isEmpty() ? _path : folder; }

    QString _name;
    QString _path;
};
