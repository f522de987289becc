/*
 * Decides what a page accepts from a drag and carries out the drop. dragOperation answers while
 * the drag moves and again at the drop; performDrop then sends cells to didDropCells, which moves
 * them or removes their pictures, while catalogue images and web links go through _work and come
 * back as file paths. Those paths and directly dropped local files meet in didDropImages, which
 * works out an insertion index and hands the files to the current importer. Points are passed
 * along in view coordinates and converted to page coordinates where cell positions are compared.
 */
#include "canvas/drag/MVXPageDropTarget.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragData.h"
#include "canvas/drag/MVXLightroomDragData.h"
#include "canvas/drag/MVXLightroomImport.h"
#include "canvas/drag/downloads/MVXImageURLDownload.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "views/MVXFileDragHelpers.h"
#include "views/MVXPageView.h"
#include "views/MVXPoofEffect.h"
#include "widgets/import/MVXImageImporter.h"

#include "platform/NotificationCenter.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace {

MVXDocument *documentOf(const MVXPage *page)
{
    const MVXSection *section = page ? page->section() : nullptr;
    return section ? section->document() : nullptr;
}


} // namespace

MVXPageDropTarget::MVXPageDropTarget(MVXPageViewController &page)
    : MVXDropEventFilter(page.pageView()), _page(page), _work(page.pageView())
{
}

QPointF MVXPageDropTarget::viewPoint(const QPointF &scenePoint) const
{
    return _page.pageView()->mapFromScene(scenePoint);
}

// Sends an empty rectangle at the point through the cells' own frame conversion; its corner is
// then the point in page coordinates.
QPointF MVXPageDropTarget::pagePoint(const QPointF &viewPoint) const
{
    return _page.cells().rectForFrame(QRectF(viewPoint, QSizeF(0, 0))).topLeft();
}

bool MVXPageDropTarget::insidePrintableArea(const QPointF &viewPoint) const
{
    return _page.cells().getConstrainingRect().contains(viewPoint);
}

unsigned MVXPageDropTarget::dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask)
{
    if (!data)
        return MVXDragOperationNone;
    // The formats are tested in the same order as in performDrop, so data carrying several of them
    // is dropped by the branch that made the offer.
    if (data->hasFormat(MVXCellDragData::mimeType()))
        return dragOperationForCells(MVXCellDragData::itemsOf(data), viewPoint(scenePoint)) & sourceMask;
    // Catalogue images are linked like files; data naming none is refused.
    if (data->hasFormat(MVXLightroomDragData::mimeType()))
        return MVXLightroomDragData::itemsOf(data).isEmpty() ? MVXDragOperationNone : MVXDragOperationLink;
    // Files are linked into the document, never copied.
    if (data->hasUrls() && (sourceMask & (MVXDragOperationCopy | MVXDragOperationLink)))
        return MVXDragOperationLink;
    return MVXDragOperationNone;
}

unsigned MVXPageDropTarget::dragOperationForCells(const QList<QByteArray> &items, const QPointF &viewPoint) const
{
    MVXPage *page = _page.page();
    store::ManagedObjectContext *context = page ? page->managedObjectContext() : nullptr;
    // Data naming no cell of this document (another window's, foreign) is refused.
    if (MVXCellDragData::cellsOf(items, context).isEmpty())
        return MVXDragOperationNone;
    // Tested before the kind of layout, so dragging cells off the printable area offers deletion
    // on free pages as well.
    if (!insidePrintableArea(viewPoint))
        return MVXDragOperationDelete;
    if (!_page.transformable())
        return MVXDragOperationMove;
    // A free page moves no cells of its own (the cell's own mouse handling
    // does) and takes cells only from other pages.
    for (const QByteArray &item : items) {
        // One unresolved cell, or one that already belongs to this page, refuses the whole drag,
        // even if the other cells come from elsewhere.
        const MVXCell *cell = MVXCell::cellFromDropData(item, context);
        if (!cell || cell->page() == page)
            return MVXDragOperationNone;
    }
    return MVXDragOperationMove;
}

void MVXPageDropTarget::performDrop(const QMimeData *data, const QPointF &scenePoint, unsigned)
{
    const QPointF point = viewPoint(scenePoint);
    if (data->hasFormat(MVXCellDragData::mimeType())) {
        didDropCells(MVXCellDragData::itemsOf(data), point);
        return;
    }
    if (data->hasFormat(MVXLightroomDragData::mimeType())) {
        didDropLightroomImages(MVXLightroomDragData::itemsOf(data), point);
        return;
    }
    if (data->hasUrls()) {
        _page.deselectAllCellsInDocument();
        // Files win; without a usable one the web links among the URLs count.
        const std::optional<QStringList> files = MVXExistingFilePaths(MVXDroppedLocalPaths(data));
        if (files && !files->isEmpty())
            didDropImages(*files, point);
        else
            didDropImageURLs(data->urls(), point);
    }
}

void MVXPageDropTarget::didDropLightroomImages(const QList<QVariantMap> &items, const QPointF &viewPoint)
{
    if (items.isEmpty())
        return;
    // The callback can hold a plain `this` because _work is a member of this target, and a worker
    // that is gone no longer calls back. The point stays in view coordinates and is converted when
    // the paths arrive.
    MVXLightroomImport::importInBackground(items, QStringLiteral("Import Lightroom images"), _work,
                                           documentOf(_page.page()),
                                           [this, viewPoint](const QStringList &paths) { didDropImages(paths, viewPoint); });
}

void MVXPageDropTarget::didDropImageURLs(const QList<QUrl> &urls, const QPointF &viewPoint)
{
    // Without a web link there is nothing to fetch, so no background work starts. Otherwise the
    // full list is passed on, including URLs that are not web links.
    bool anyLink = false;
    for (const QUrl &url : urls)
        anyLink = anyLink || MVXImageURLDownload::isWebLink(url);
    if (!anyLink)
        return;
    MVXImageURLDownload::downloadInBackground(urls, _work, documentOf(_page.page()),
                                              [this, viewPoint](const QStringList &paths) {
                                                  didDropImages(paths, viewPoint);
                                              });
}

void MVXPageDropTarget::didDropCells(const QList<QByteArray> &items, const QPointF &viewPoint)
{
    MVXPage *page = _page.page();
    MVXDocument *document = documentOf(page);
    // The items are resolved again at the drop, and those that name no cell of this context drop
    // out. If none remain, or the page has no document, nothing changes.
    const QList<MVXCell *> cells = MVXCellDragData::cellsOf(items, page ? page->managedObjectContext() : nullptr);
    if (cells.isEmpty() || !document)
        return;
    if (!insidePrintableArea(viewPoint)) {
        if (QGraphicsScene *scene = _page.pageView()->scene())
            MVXPoofEffect::showInSceneAt(*scene, _page.pageView()->mapToScene(viewPoint));
        // Only the pictures of the dragged cells go, whatever else is selected.
        MVXCellDragData::removePicturesOf(cells, document, *_page.cells().canvas().environment().notificationCenter);
        return;
    }
    // A free page takes the cells without an anchor or a position; the ordering below applies only
    // to the other layouts.
    if (_page.transformable()) {
        document->moveCellsToPage(cells, page);
        return;
    }
    // The dragged cells are no anchor of their own drop: they go beside the
    // other cells of the page, so a drop where they stand changes nothing.
    QList<MVXCellViewController *> others = _page.cells().inReadingOrder();
    others.removeIf([&cells](const MVXCellViewController *controller) { return cells.contains(controller->cell()); });
    if (others.isEmpty()) {
        // The page shows nothing but the dragged cells: they stay where they are.
        if (std::all_of(cells.cbegin(), cells.cend(), [page](const MVXCell *cell) { return cell->page() == page; }))
            return;
        // With no other cell on the page there is no anchor to name, so cells from other pages are
        // moved with a null one.
        document->moveCellsToCellOnPageUsingPosition(cells, nullptr, page, MVXDocument::DropAfter);
        return;
    }
    const QPointF p = pagePoint(viewPoint);
    MVXCell *previous = nullptr;
    // Finds the last cell that does not come after the point. With A, B, C in reading order and B
    // the first one after it, `previous` is A and the cells go after A; if A itself comes after
    // the point, they go before A.
    for (const MVXCellViewController *controller : std::as_const(others)) {
        if (controller->geometry().isCellPositionedAfter(p))
            break;
        previous = controller->cell();
    }
    if (previous)
        document->moveCellsToCellOnPageUsingPosition(cells, previous, page, MVXDocument::DropAfter);
    else
        document->moveCellsToCellOnPageUsingPosition(cells, others.first()->cell(), page, MVXDocument::DropBefore);
}

// Scans backwards for the last cell that does not come after the point and answers the index
// following it: with four cells and a match at i = 2, the answer is 3. If all cells come after the
// point, the answer is the first cell's z-index; a page without cells gives 0.
quint64 MVXPageDropTarget::imageIndexForPoint(const QPointF &pagePoint) const
{
    const QList<MVXCellViewController *> sorted = _page.cells().inReadingOrder();
    for (qsizetype i = sorted.size() - 1; i >= 0; --i)
        if (!sorted.at(i)->geometry().isCellPositionedAfter(pagePoint))
            return quint64(i + 1);
    return sorted.isEmpty() ? 0 : quint64(_page.cells().cellZIndex(sorted.first()));
}

void MVXPageDropTarget::didDropImages(const QStringList &paths, const QPointF &viewPoint)
{
    // Paths are checked here again because exports and downloads also end in this method, not only
    // file drops that were already checked.
    const std::optional<QStringList> existing = MVXExistingFilePaths(paths);
    if (!existing || existing->isEmpty())
        return;
    const QPointF p = pagePoint(viewPoint);
    const quint64 index = imageIndexForPoint(p);
    // An installed importer may call back later, so the callback captures guarded pointers and
    // plain values instead of `this`. If the page or document has gone by then, no images are
    // added.
    QPointer<MVXPage> page = _page.page();
    QPointer<MVXDocument> document = documentOf(page);
    QWidget *window = nullptr;
    // The window stays null when the page is in no scene or the scene has no view, so an importer
    // must cope without one.
    if (const QGraphicsScene *scene = _page.pageView()->scene(); scene && !scene->views().isEmpty())
        window = scene->views().first()->window();
    MVXImageImporter::current().processImagePaths(
        *existing, window,
        [page, document, index, p](const QList<MVXImportedImage> &images) {
            if (page && document)
                document->addImagesToPageAtImageIndexMousePosition(images, page, index, p);
        },
        {});
    // Runs as soon as processImagePaths returns, which for an importer that calls back later is
    // before the images are added.
    _page.activatePage();
}
