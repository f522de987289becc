#pragma once

#include "canvas/drag/MVXDropEventFilter.h"
#include "canvas/drag/downloads/MVXDropWorker.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class MVXPageViewController;

// What a page takes when something is dropped on it: cells dragged inside
// the application (moved to this page, placed in reading order, or deleted
// when dropped outside the printable area, with the poof), catalogue images
// from the media browser (exported by the Lightroom bridge off the GUI
// thread, then imported like files), image files from the file manager
// (imported at the image index under the drop point) and, without a usable
// file, web links to images (downloaded off the GUI thread, then imported
// like files).
//
// Points arrive in scene coordinates and are turned into the page view's
// coordinates for the printable area, and into page coordinates for every
// comparison with cells and for the model. Cell payloads are decoded
// against this page's document only. Downloads and exports still running
// when the target goes with its page view are cancelled and waited for, and
// import nothing. GUI thread only.
class MVXPageDropTarget : public MVXDropEventFilter
{
public:
    // Filters the drags of `page`'s page view; the view owns the target.
    explicit MVXPageDropTarget(MVXPageViewController &page);

    // The operation for cells (`items`, their drag payload) dragged to
    // `viewPoint` (page view coordinates).
    unsigned dragOperationForCells(const QList<QByteArray> &items, const QPointF &viewPoint) const;
    void didDropCells(const QList<QByteArray> &items, const QPointF &viewPoint);
    // Imports the existing files of `paths` (folders and missing files are
    // dropped) onto this page at the image index under `viewPoint`.
    void didDropImages(const QStringList &paths, const QPointF &viewPoint);
    // Has the bridge export the catalogue images `items` (valid ones, as
    // MVXLightroomDragData reads them) on a worker thread, then imports the
    // exported files as didDropImages does.
    void didDropLightroomImages(const QList<QVariantMap> &items, const QPointF &viewPoint);
    // Downloads the web links among `urls`, then imports what arrived as
    // didDropImages does; other URLs are dropped.
    void didDropImageURLs(const QList<QUrl> &urls, const QPointF &viewPoint);
    // Where dropped images go among the section's images for `pagePoint`.
    quint64 imageIndexForPoint(const QPointF &pagePoint) const;

protected:
    unsigned dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;
    void performDrop(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;

private:
    QPointF viewPoint(const QPointF &scenePoint) const;
    QPointF pagePoint(const QPointF &viewPoint) const;
    bool insidePrintableArea(const QPointF &viewPoint) const;

    MVXPageViewController &_page;
    MVXDropWorker _work;
};
