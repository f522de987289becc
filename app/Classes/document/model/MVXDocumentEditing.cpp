// The editing operations of MVXDocument: what the canvas, page and cell
// controllers change as the user works.

#include "document/model/MVXDocument.h"

#include "document/model/MVXCell.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

// How far a duplicate made with the offset flag sits from its original, points.
constexpr double copyOffsetPoints = 10.0;

// Gives null for a null cell, a cell without content and content without an image alike, so
// callers need to test just the result.
MVXImage *imageOf(const MVXCell *cell)
{
    const MVXImageContent *content = cell ? cell->imageContent() : nullptr;
    return content ? content->image() : nullptr;
}

// Unlike imageOf, this needs a non-null cell; a cell that lies on no page has no section.
MVXSection *sectionOf(const MVXCell *cell)
{
    const MVXPage *page = cell->page();
    return page ? page->section() : nullptr;
}

// The images `cells` show, each once, in the cells' order.
QList<MVXImage *> imagesOf(const QList<MVXCell *> &cells)
{
    // Cells showing A, B and A again give A, B; null cells and cells without an image drop out.
    QList<MVXImage *> images;
    for (const MVXCell *cell : cells)
        if (MVXImage *image = imageOf(cell); image && !images.contains(image))
            images << image;
    return images;
}

// Where images moved before or after `anchor` go among `order` (the images
// left once they are taken out): at the end when the anchor is none or
// moved itself.
qsizetype insertionIndex(const QList<MVXImage *> &order, MVXImage *anchor, bool beforeAnchor)
{
    // With A, B, C left and B as anchor, the index is 1 before it and 2 after it; an anchor not
    // found gives 3, the end.
    const qsizetype anchorIndex = anchor ? order.indexOf(anchor) : -1;
    return anchorIndex < 0 ? order.size() : anchorIndex + (beforeAnchor ? 0 : 1);
}

qsizetype chosenPageCount(const QList<MVXImportedImage> &images)
{
    // A file without a choice plus one with three chosen pages count 4. A choice that is set but
    // empty adds 0, so a list of nothing but those counts as nothing to add.
    qsizetype count = 0;
    for (const MVXImportedImage &candidate : images) {
        if (candidate.url().isEmpty())
            continue;
        // Without a choice the file's first page is taken.
        count += candidate.indexSet() ? qsizetype(candidate.indexSet()->size()) : 1;
    }
    return count;
}

// One undo step named `actionName` that changes the model and then rebuilds
// (MVXDocument::updatePagesAndCellsAfter); undo and redo announce the
// document update again.
void rebuildingStep(MVXDocument *document, const char *actionName, const std::function<void()> &change)
{
    // The group stays open until the function returns, so the announcement, the change, the
    // rebuild and the name belong to one undo step.
    const platform::UndoGroup step(MVXModelUndo::undoManager(document));
    // Registered ahead of the change, so that when undo replays its actions last to first, the
    // announcement follows the restored model.
    MVXModelUndo::registerUndo(document, [document] { document->sendDocumentUpdated(); });
    // The callers' closures capture locals by reference, so the change has to run before this
    // function returns.
    document->updatePagesAndCellsAfter(change);
    // Named last: the rebuild's cell changes name steps of their own.
    MVXModelUndo::setActionName(document, actionName);
}

} // namespace

// The layout gets the first chance to place the new images. If it reports that it handled them,
// the document just announces the update; otherwise the general rebuild creates the pages and
// cells.
void MVXDocument::addImagesToPageAtImageIndexMousePosition(const QList<MVXImportedImage> &images, MVXPage *page,
                                                           quint64 imageIndex, const QPointF &mousePosition)
{
    // Tested before the undo group opens, so an empty choice leaves no step behind.
    if (chosenPageCount(images) == 0)
        return;
    // Without a page the images go to the document's first page, whose section then supplies the
    // layout.
    if (!page) {
        const QList<MVXPage *> all = pages();
        FOLVIO_CHECK(!all.isEmpty(), "a document without pages takes no images", return);
        page = all.first();
    }
    MVXSection *section = page->section();
    MVXLayout *layout = section ? section->layout() : nullptr;
    FOLVIO_CHECK(layout, "images go onto a page of a laid-out section", return);
    {
        // The braces end the undo group before the paper check below, which keeps that
        // notification outside the step.
        const platform::UndoGroup step(MVXModelUndo::undoManager(this));
        if (layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(images, page, imageIndex,
                                                                                         mousePosition))
            sendDocumentUpdated();
        else
            updatePagesAndCells();
    }
    // Judged after the images are placed, since the result of the placement is what the user has
    // to be told about.
    if (!layoutFitsPaper(*layout))
        platform::NotificationCenter::defaultCenter().post(MVXImagesNotShownNotification, this);
}

void MVXDocument::createNewPageAfter(MVXPage *page)
{
    // Both assertions come before the group opens, so a failed precondition changes nothing.
    FOLVIO_ASSERT(page, return);
    MVXSection *section = page->section();
    FOLVIO_ASSERT(section, return);
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    MVXPage *added = MVXPage::insertInManagedObjectContext(managedObjectContext());
    // The position is that of the given page plus one: after a page at index 2 the new page gets
    // index 3.
    section->addPageAtIndex(added, section->pages().indexOf(page) + 1);
    MVXModelUndo::setActionName(this, "adding page");
    sendDocumentUpdated();
}

// The page is detached from its section first and then deleted, both in one undo step, so that
// undo brings back the object together with its place.
void MVXDocument::deletePage(MVXPage *page)
{
    FOLVIO_ASSERT(page, return);
    MVXSection *section = page->section();
    FOLVIO_ASSERT(section, return);
    // A section always keeps a page: its layout places the first cells there.
    FOLVIO_CHECK(section->pagesSet().size() > 1, "a section keeps its last page", return);
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    section->removePage(page);
    managedObjectContext()->deleteObject(page);
    MVXModelUndo::setActionName(this, "deleting page");
    sendDocumentUpdated();
}

// Runs in two passes: the first reduces the notification's list to distinct live images of this
// document, the second deletes them in a single step with one rebuild at the end.
void MVXDocument::handleRemovedImages(const platform::Notification &notification)
{
    // Two deleted cells of one image name it twice: it goes once.
    QList<MVXImage *> images;
    // A notification without this entry yields an empty list and ends at the emptiness test below.
    for (MVXImage *image : notification.userInfo.value(MVXImagesArrayKey).value<QList<MVXImage *>>()) {
        // An image that fails the check is skipped on its own; the rest of the list is still
        // handled.
        FOLVIO_CHECK(image && image->managedObjectContext() == managedObjectContext(),
                     "removed images must be images of the document", continue);
        // One already deleted (by an earlier notice) is gone: nothing to undo.
        if (image->isDeleted())
            continue;
        if (!images.contains(image))
            images << image;
    }
    // Returning here keeps a repeated notice from adding an empty undo step.
    if (images.isEmpty())
        return;
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    MVXModelUndo::registerUndo(this, [this] { sendDocumentUpdated(); });
    for (MVXImage *image : std::as_const(images)) {
        // The image's placements and its section link go while the image still exists, because
        // both are reached through it; the deletion comes last.
        removeContentsFromImage(image);
        if (MVXSection *section = image->section())
            section->removeImage(image);
        managedObjectContext()->deleteObject(image);
    }
    // Rebuilding once, after the loop, means the layout never works with a half-removed set of
    // images.
    updatePagesAndCells();
    platform::NotificationQueue::defaultQueue().enqueue(MVXImageRefreshNotification, this);
    // The count is that of distinct images, so two deleted cells of one image still read "deleting
    // image".
    MVXModelUndo::setActionName(this, images.size() > 1 ? "deleting images" : "deleting image");
}

// A target cell takes precedence over the page. With neither of them, nothing happens.
void MVXDocument::moveCellsToCellOnPageUsingPosition(const QList<MVXCell *> &cells, MVXCell *target, MVXPage *page,
                                                     qint64 position)
{
    if (cells.isEmpty())
        return;
    // An exchange needs exactly one dragged cell. Several cells dropped with DropExchange fall
    // through to the move below and land after the target's image, since the position is not
    // DropBefore.
    if (target && cells.size() == 1 && position == DropExchange) {
        exchangeCells(cells.first(), target);
        return;
    }
    if (target) {
        FOLVIO_CHECK(target->page(), "a drop target cell lies on a page", return);
        // A target without an image gives a null anchor, which sends the images to the end of the
        // section.
        moveCellsToPageAroundImage(cells, target->page(), imageOf(target), position == DropBefore);
    } else if (page) {
        // A drop on the bare page has no anchor either, so the images go to the end of the
        // section's order.
        moveCellsToPageAroundImage(cells, page, nullptr, false);
    }
}

// Swaps the images' places in their sections and, when the cells lie on different pages, the
// cells' pages too. The caller has already made sure that there is a target.
void MVXDocument::exchangeCells(MVXCell *source, MVXCell *target)
{
    FOLVIO_ASSERT(source, return);
    MVXImage *sourceImage = imageOf(source);
    MVXImage *targetImage = imageOf(target);
    MVXPage *sourcePage = source->page();
    MVXPage *targetPage = target->page();
    FOLVIO_CHECK(sourceImage && targetImage, "exchanged cells show images", return);
    FOLVIO_CHECK(sourcePage && targetPage && sourcePage->section() && targetPage->section(),
                 "exchanged cells lie on pages of sections", return);
    // Sections are read before the step because the cells may change pages inside it.
    MVXSection *sourceSection = sourcePage->section();
    MVXSection *targetSection = targetPage->section();

    rebuildingStep(this, "Switched images", [&] {
        // Both positions before anything moves: each image takes the other's place.
        const qsizetype targetIndex = targetSection->images().indexOf(targetImage);
        const qsizetype sourceIndex = sourceSection->images().indexOf(sourceImage);
        // The order of these four calls matters when both images share a section. With A, B, C and
        // A exchanged for C, the positions are 2 and 0, and the list becomes B, C, then B, C, A,
        // then B, A, then C, B, A.
        sourceSection->imagesSet().remove(sourceImage);
        targetSection->addImageAtIndex(sourceImage, targetIndex);
        targetSection->removeImage(targetImage);
        sourceSection->addImageAtIndex(targetImage, sourceIndex);
        // On a shared page both cells would stay members anyway, so the images' new order is the
        // whole exchange.
        if (sourcePage != targetPage) {
            targetPage->removeCell(target);
            sourcePage->removeCell(source);
            targetPage->addCell(source);
            sourcePage->addCell(target);
        }
    });
}

// Images keep the order of the dragged cells and land as one block beside the anchor. The final
// order is first worked out on a copy when the cells already lie on the destination, to see
// whether a step is needed.
void MVXDocument::moveCellsToPageAroundImage(const QList<MVXCell *> &cells, MVXPage *destination, MVXImage *anchor,
                                             bool beforeAnchor)
{
    MVXSection *destinationSection = destination->section();
    FOLVIO_CHECK(destinationSection, "cells move onto a page of a section", return);
    // A null cell makes this false, so the trial is skipped and the step below passes over that
    // cell.
    if (std::all_of(cells.cbegin(), cells.cend(), [destination](const MVXCell *cell) {
            return cell && cell->page() == destination;
        })) {
        // Cells dropped where they stand: no step when their order stays.
        const QList<MVXImage *> moved = imagesOf(cells);
        QList<MVXImage *> order = destinationSection->images();
        // The moved images come out before the index is computed, as in the real move. Moving A
        // after C in A, B, C, D leaves B, C, D, gives index 2 and ends as B, C, A, D.
        order.removeIf([&moved](MVXImage *image) { return moved.contains(image); });
        const qsizetype at = insertionIndex(order, anchor, beforeAnchor);
        for (qsizetype i = 0; i < moved.size(); ++i)
            order.insert(at + i, moved.at(i));
        if (order == destinationSection->images())
            return;
    }

    rebuildingStep(this, "Dragging images", [&] {
        QList<MVXImage *> moved;
        for (MVXCell *cell : cells) {
            FOLVIO_ASSERT(cell, continue);
            MVXImage *image = imageOf(cell);
            // An image shown by two dragged cells is taken out once, at the first of them, yet
            // both cells still change pages.
            if (image && !moved.contains(image)) {
                moved << image;
                // This has to precede the page change below: sectionOf reads the cell's current
                // page, and after the move it would name the destination's section instead of the
                // one the image comes from.
                if (MVXSection *section = sectionOf(cell))
                    section->imagesSet().remove(image);
            }
            if (cell->page() != destination) {
                if (MVXPage *from = cell->page())
                    from->removeCell(cell);
                destination->addCell(cell);
            }
        }
        // The index is computed only now, with the moved images gone from the destination, so it
        // counts just those that stay.
        destinationSection->addImagesAtIndex(moved, insertionIndex(destinationSection->images(), anchor, beforeAnchor));
    });
}

// Unlike moveCellsToPageAroundImage, this leaves an image's place alone when it is already in the
// destination's section.
void MVXDocument::moveCellsToPage(const QList<MVXCell *> &cells, MVXPage *page)
{
    if (cells.isEmpty())
        return;
    FOLVIO_ASSERT(page, return);
    MVXSection *destinationSection = page->section();
    FOLVIO_CHECK(destinationSection, "cells move onto a page of a section", return);

    rebuildingStep(this, "Dragging images", [&] {
        for (MVXCell *cell : cells) {
            FOLVIO_ASSERT(cell, continue);
            // Read before the cell moves, because the section is found through the cell's page.
            MVXSection *section = sectionOf(cell);
            MVXImage *image = imageOf(cell);
            if (image && section != destinationSection) {
                if (section)
                    section->removeImage(image);
                // The present number of images is the index behind the last one, so images from
                // another section are appended in the order of the cells.
                destinationSection->addImageAtIndex(image, destinationSection->imagesSet().size());
            }
            if (cell->page() != page) {
                if (MVXPage *from = cell->page())
                    from->removeCell(cell);
                page->addCell(cell);
            }
        }
    });
}

// Builds the copy from the inside out: image, placement, then cell. It opens no undo group itself;
// makeCopyOfCellsDoTranspose wraps it in one.
void MVXDocument::copyCellDoTranspose(MVXCell *cell, bool offset)
{
    FOLVIO_ASSERT(cell, return);
    MVXPage *page = cell->page();
    MVXImage *image = imageOf(cell);
    FOLVIO_CHECK(page && page->section() && image, "a copied cell shows an image on a page", return);
    // A copy that could not be made ends here, before a placement or cell has been inserted for
    // it.
    MVXImage *copy = image->insertCopy();
    if (!copy)
        return;
    page->section()->imagesSet().add(copy);

    store::ManagedObjectContext *context = managedObjectContext();
    const MVXImageContent *content = cell->imageContent();
    MVXImageContent *contentCopy = MVXImageContent::insertInManagedObjectContext(context);
    // The image is set first because the next call announces the placement, and listeners may ask
    // it for its image.
    contentCopy->setImage(copy);
    contentCopy->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
        content->origin(), content->scaleValue(), content->rotationValue(), content->mirroredVerticallyValue(),
        content->mirroredHorizontallyValue());

    MVXCell *cellCopy = MVXCell::insertInManagedObjectContext(context);
    QRectF frame = cell->frame();
    // With the flag, a frame at (50, 80) moves to (60, 90) and keeps its size.
    if (offset)
        frame.translate(copyOffsetPoints, copyOffsetPoints);
    // The z value is the page's cell count before the copy joins: on a page of four cells the copy
    // gets 4.
    cellCopy->setFrameAndRotationAndZ(frame, cell->rotationValue(), qint32(page->cellsSet().size()));
    cellCopy->setImageContent(contentCopy);
    page->addCell(cellCopy);
}

// Without the offset the copy gets the same frame and so lies exactly over its original.
void MVXDocument::makeCopyOfCell(MVXCell *cell)
{
    makeCopyOfCellsDoTranspose({cell}, false);
}

void MVXDocument::makeCopyOfCellsDoTranspose(const QList<MVXCell *> &cells, bool offset)
{
    if (cells.isEmpty())
        return;
    // One group around the loop lets a single undo take back the copies of several cells.
    const platform::UndoGroup step(MVXModelUndo::undoManager(this));
    MVXModelUndo::registerUndo(this, [this] { sendDocumentUpdated(); });
    for (MVXCell *cell : cells)
        copyCellDoTranspose(cell, offset);
    // Named last: the copies' placements and frames name steps of their own.
    MVXModelUndo::setActionName(this, "Copy image");
}
