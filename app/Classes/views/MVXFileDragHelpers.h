#pragma once

#include <QStringList>

#include <optional>

class QMimeData;
class QObject;

// Helpers of the drop handling of pages and cells, the image drop of a page
// and the import code of the document window.

// --- The object kept on a drag in progress. The several callbacks of one
// drag (enter, move, drop, leave) see the same QMimeData; a view keeps an
// object made for the dragged file on it when the drag enters and reads it
// back at the drop. The object is not owned (model objects belong to their
// context): it is forgotten when it is destroyed, when the drag's data goes
// away, or when it is cleared. Platforms may reuse one QMimeData for the next
// drag from outside, so a view clears the entry when a drag leaves or drops.
// GUI thread only.
QObject *MVXDraggedImageForDraggingInfo(const QMimeData *info);
// Stores `object` for `info`, replacing an earlier one; nullptr removes it.
void MVXSetDraggedImageForDraggingInfo(const QMimeData *info, QObject *object);
void MVXClearDraggedImageForDraggingInfo(const QMimeData *info);

// --- Paths. True exactly when something exists at `path` (symbolic links are
// followed) and it is not a folder (nor a package, which is a folder); false
// for an empty path and for a link whose target is missing.
bool MVXIsExistingFile(const QString &path);
// The paths that pass MVXIsExistingFile, in their order, duplicates kept;
// nullopt when no list is given.
std::optional<QStringList> MVXExistingFilePaths(const std::optional<QStringList> &paths);
// The local files among the URLs of a drag (text/uri-list), in order; other
// URLs are left out.
QStringList MVXDroppedLocalPaths(const QMimeData *data);
