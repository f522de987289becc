/*
 * Keeps a table from drag data to the object made for it, and filters paths for drops and imports.
 * The table owns neither side: the data's destroyed signal removes an entry, and a guarded pointer
 * turns null when the object dies. Setting an object clears the old entry first, so one piece of
 * data has one entry and one connection.
 */
#include "views/MVXFileDragHelpers.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

struct DraggedEntry
{
    QPointer<QObject> object;
    QMetaObject::Connection dataGone;
};

// One entry per drag data in flight; entries leave with their data.
QHash<const QMimeData *, DraggedEntry> &draggedEntries()
{
    static QHash<const QMimeData *, DraggedEntry> entries;
    return entries;
}

} // namespace

QObject *MVXDraggedImageForDraggingInfo(const QMimeData *info)
{
    const auto it = draggedEntries().constFind(info);
    return it == draggedEntries().cend() ? nullptr : it->object.data();
}

void MVXSetDraggedImageForDraggingInfo(const QMimeData *info, QObject *object)
{
    if (!info)
        return;
    MVXClearDraggedImageForDraggingInfo(info);
    if (!object)
        return;
    DraggedEntry entry;
    entry.object = object;
    // `info` serves only as a key here and is not dereferenced, as the data is already being
    // destroyed.
    entry.dataGone = QObject::connect(info, &QObject::destroyed, [info] { draggedEntries().remove(info); });
    draggedEntries().insert(info, entry);
}

void MVXClearDraggedImageForDraggingInfo(const QMimeData *info)
{
    const auto it = draggedEntries().find(info);
    if (it == draggedEntries().end())
        return;
    // Otherwise each replacement would leave another handler on the data.
    QObject::disconnect(it->dataGone);
    draggedEntries().erase(it);
}

bool MVXIsExistingFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

std::optional<QStringList> MVXExistingFilePaths(const std::optional<QStringList> &paths)
{
    if (!paths)
        return std::nullopt;
    QStringList existing;
    for (const QString &path : *paths) {
        if (MVXIsExistingFile(path))
            existing << path;
    }
    // May be empty: a list whose paths all fail is still a list, not nullopt.
    return existing;
}

QStringList MVXDroppedLocalPaths(const QMimeData *data)
{
    QStringList paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}
