/*
 * Lets a cell take dragged cells, one catalogue image, one local picture file or one web link. The
 * first accepted move settles the kind, keeps what the drop will need and marks the decoration as
 * having a drag in progress; later moves repeat that answer. The drop acts on what was kept,
 * except for cells, which it resolves again from the payload. The end of the drag clears all of
 * it, so it must come after the drop.
 */
#include "canvas/drag/MVXCellDropTarget.h"

#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragData.h"
#include "canvas/drag/MVXLightroomDragData.h"
#include "canvas/drag/MVXLightroomImport.h"
#include "canvas/drag/downloads/MVXImageURLDownload.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "views/MVXFileDragHelpers.h"
#include "views/cells/MVXCellDecorationView.h"

#include "platform/Log.h"

#include <QMimeData>
#include <QPointer>

MVXCellDropTarget::MVXCellDropTarget(MVXCellDecorationView &decoration, MVXCellViewController &controller)
    : MVXDropEventFilter(&decoration), _decoration(decoration), _controller(&controller), _work(&decoration)
{
}

MVXCellDropTarget::~MVXCellDropTarget() = default;

MVXCellViewController *MVXCellDropTarget::controller() const
{
    return _controller;
}

unsigned MVXCellDropTarget::dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask)
{
    if (!data || !controller())
        return MVXDragOperationNone;
    // The decoration's flag tells a new drag from one already accepted, so an accepted payload is
    // examined just once. A refused drag leaves the flag unset and is examined again on the next
    // move.
    if (!_decoration.dragInProgress())
        return takeDrag(data, scenePoint, sourceMask);
    // Only dragged cells have a position within the target that follows the pointer; the other
    // kinds replace the cell's picture.
    if (_draggedCellItems > 0)
        updateDropPosition(scenePoint);
    return _operation;
}

unsigned MVXCellDropTarget::takeDrag(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask)
{
    MVXCellViewController *cell = controller();
    // The formats are tried in a fixed order, and the first one present decides. A refused cell
    // payload does not fall through to the catalogue or file tests, even if it carries those
    // formats as well.
    if (data->hasFormat(MVXCellDragData::mimeType())) {
        // Cells of a free layout are moved by their own mouse handling, and a
        // selected cell is among the dragged ones.
        if (cell->isSelected() || cell->transformable() || !(sourceMask & MVXDragOperationMove))
            return MVXDragOperationNone;
        const MVXCell *target = cell->cell();
        const QList<QByteArray> items = MVXCellDragData::itemsOf(data);
        if (!target || MVXCellDragData::cellsOf(items, target->managedObjectContext()).isEmpty())
            return MVXDragOperationNone;
        // At least 1 here, because a cell can only have been resolved from an item. Later moves
        // rely on a count above 0 to keep updating the drop position.
        _draggedCellItems = items.size();
        _operation = MVXDragOperationMove;
        _decoration.setDragInProgress(true);
        _decoration.setDrawDragPosition(true);
        updateDropPosition(scenePoint);
        return _operation;
    }
    if (data->hasFormat(MVXLightroomDragData::mimeType()))
        return takeCatalogueImage(data, sourceMask);
    if (data->hasUrls())
        return takeFile(data, sourceMask);
    return MVXDragOperationNone;
}

unsigned MVXCellDropTarget::takeCatalogueImage(const QMimeData *data, unsigned sourceMask)
{
    MVXCellViewController *cell = controller();
    // The drop replaces the file of an image the cell already has, so an empty cell refuses the
    // drag.
    if (!(sourceMask & (MVXDragOperationCopy | MVXDragOperationLink)) || !cell->image() || !cell->cell())
        return MVXDragOperationNone;
    const QList<QVariantMap> items = MVXLightroomDragData::itemsOf(data);
    if (items.size() != 1)
        return MVXDragOperationNone;
    // The item is kept because the drop starts the import from this copy and does not read the
    // catalogue data again.
    _draggedCatalogueImage = items.first();
    _operation = MVXDragOperationLink;
    _decoration.setDragInProgress(true);
    return _operation;
}

unsigned MVXCellDropTarget::takeFile(const QMimeData *data, unsigned sourceMask)
{
    MVXCellViewController *cell = controller();
    // Files are linked into the document, never copied or moved.
    if (!(sourceMask & (MVXDragOperationCopy | MVXDragOperationLink)) || !cell->image() || !cell->cell())
        return MVXDragOperationNone;
    const std::optional<QStringList> files = MVXExistingFilePaths(MVXDroppedLocalPaths(data));
    // Exactly one existing local file is taken as a file. Otherwise a single web link is accepted,
    // and it is downloaded only after the drop.
    if (!files || files->size() != 1) {
        const QList<QUrl> urls = data->urls();
        if (urls.size() != 1 || !MVXImageURLDownload::isWebLink(urls.first()))
            return MVXDragOperationNone;
        _draggedLink = urls.first();
        _operation = MVXDragOperationLink;
        _decoration.setDragInProgress(true);
        return _operation;
    }
    // A trial image is made in the cell's own context to learn whether the file gives a usable
    // picture; a file with several pages is refused. The cell's picture is untouched until the
    // drop.
    const MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(files->first()));
    std::unique_ptr<MVXImage> image =
        MVXImage::imageForManagedObjectContextLoadImage(&candidate, cell->cell()->managedObjectContext(), false);
    if (!image || image->isMultiPage())
        return MVXDragOperationNone;
    // Owned here until the drag ends. The drop takes only its URL and recognises a file drag by
    // its presence.
    _draggedImage = std::move(image);
    _operation = MVXDragOperationLink;
    _decoration.setDragInProgress(true);
    return _operation;
}

void MVXCellDropTarget::updateDropPosition(const QPointF &scenePoint)
{
    // The distance is measured from the left edge of the bounds, which need not be at 0: with a
    // left edge of -10, a pointer at 30 gives 40.
    const double x = _decoration.mapFromScene(scenePoint).x() - _decoration.bounds().left();
    _decoration.setCurrentDropPosition(
        MVXCellDecorationView::dropPositionForX(x, _decoration.bounds().width(), _draggedCellItems));
}

void MVXCellDropTarget::performDrop(const QMimeData *data, const QPointF &, unsigned)
{
    MVXCellViewController *cell = controller();
    MVXCell *target = cell ? cell->cell() : nullptr;
    MVXDocument *document = cell ? cell->document() : nullptr;
    // The flag is set only by an accepted drag, so a drop without one changes nothing. Clearing
    // the drag state before this call would lose the drop.
    if (!target || !document || !_decoration.dragInProgress())
        return;
    if (data->hasFormat(MVXCellDragData::mimeType())) {
        // Resolved again because cells may have gone since the drag was accepted. If none is left,
        // the drop does nothing.
        const QList<MVXCell *> cells =
            MVXCellDragData::cellsOf(MVXCellDragData::itemsOf(data), target->managedObjectContext());
        if (!cells.isEmpty()) {
            // The decoration's position is cast directly to the document's enumeration, so the
            // values of the two must stay in step.
            document->moveCellsToCellOnPageUsingPosition(
                cells, target, target->page(), MVXDocument::DropPosition(_decoration.currentDropPosition()));
        }
        return;
    }
    // One drag fills at most one of the three kept payloads, since each way of accepting it stores
    // its own kind and returns.
    if (_draggedImage) {
        replacePicture(*cell, _draggedImage->URL());
        return;
    }
    // The picture changes once the file is here; the cell may be gone by then.
    const QPointer<MVXCellViewController> receiver(cell);
    const auto replace = [receiver](const QStringList &paths) { replaceWithTheOneFile(receiver, paths); };
    if (!_draggedCatalogueImage.isEmpty()) {
        MVXLightroomImport::importInBackground({_draggedCatalogueImage}, QStringLiteral("Import Lightroom image"), _work,
                                               document, replace);
        return;
    }
    if (!_draggedLink.isEmpty())
        MVXImageURLDownload::downloadInBackground({_draggedLink}, _work, document, replace);
}

void MVXCellDropTarget::replaceWithTheOneFile(const QPointer<MVXCellViewController> &cell, const QStringList &paths)
{
    // Called when the background work delivers its files. If there is no file or more than one,
    // the cell keeps its picture.
    if (cell && paths.size() == 1)
        replacePicture(*cell, QUrl::fromLocalFile(paths.first()));
}

void MVXCellDropTarget::replacePicture(MVXCellViewController &cell, const QUrl &file)
{
    // Looked up again because the cell may have lost its image while a download or import was
    // running.
    MVXImage *image = cell.image();
    if (!image)
        return;
    const platform::Result<void> replaced = image->replaceWithURL(file);
    // A failed replacement is only logged; the person who dropped the file gets no message from
    // here.
    if (!replaced)
        qCWarning(lcFolvio, "dropped file not taken: %s", qUtf8Printable(replaced.error().toString()));
}

void MVXCellDropTarget::dragEnded()
{
    _decoration.setDrawDragPosition(false);
    // Without this reset the next drag would get the previous answer without being examined.
    _decoration.setDragInProgress(false);
    _operation = MVXDragOperationNone;
    _draggedCellItems = 0;
    // The kept payloads must go too: the drop tests the file first, so one left over would win
    // over a link dragged later.
    _draggedImage.reset();
    _draggedLink.clear();
    _draggedCatalogueImage.clear();
}
