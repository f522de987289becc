/*
 * Applies one request to the selected cells across the pages of a canvas. Most edits go through
 * performOnSelectedCellsDoOnPack, which runs a small function on a selected cell and then on the
 * cells showing the same picture, with a factor for their width. Moves go through the canvas's
 * roll, centring and restacking straight to each page's cells, removal and duplication to the
 * document. beginGlobalUpdatingCells and endGlobalUpdatingCells bracket a batch, whose end forms
 * one undo group. Guards held as local variables put off crop marks and selection changes until an
 * operation returns.
 */
#include "canvas/MVXCellOperations.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "views/cells/MVXCellNotifications.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <deque>
#include <utility>

namespace {

// The other cells that show the same picture; none for a cell gone.
QList<MVXCell *> cellsSharingThePicture(const MVXCell *cell)
{
    // A sibling content that has no cell at the moment is left out, so callers get no null
    // entries.
    QList<MVXCell *> cells;
    if (const MVXImageContent *content = cell ? cell->imageContent() : nullptr) {
        for (const MVXImageContent *sibling : content->siblings())
            if (MVXCell *other = sibling->cell())
                cells << other;
    }
    return cells;
}

} // namespace

MVXCellOperations::MVXCellOperations(MVXMainDocumentViewController &canvas) : _canvas(canvas)
{
}

MVXCellOperations::~MVXCellOperations() = default;

// A cell without a picture can still be movable; only a placeholder rules it out here. A cell not
// linked through page and section to a layout is not movable.
bool MVXCellOperations::isMovable(const MVXCell &cell)
{
    const MVXImageContent *content = cell.imageContent();
    const MVXImage *image = content ? content->image() : nullptr;
    if (image && image->isPlaceholderImage())
        return false;
    const MVXPage *page = cell.page();
    const MVXSection *section = page ? page->section() : nullptr;
    const MVXLayout *layout = section ? section->layout() : nullptr;
    return layout && layout->isFreeLayout();
}

void MVXCellOperations::forEachPage(const std::function<void(MVXPageViewController &)> &operation) const
{
    for (MVXPageViewController *page : _canvas.pageViewControllers())
        operation(*page);
}

// The caller must keep the answer in a named local for the whole edit, since the waits end when it
// is destroyed. A deque builds each wait in place and does not relocate earlier ones as it grows,
// so MarksWait need be neither copied nor moved.
std::deque<MVXPageCells::MarksWait> MVXCellOperations::marksWaitOnEveryPage() const
{
    std::deque<MVXPageCells::MarksWait> marksWait;
    forEachPage([&](MVXPageViewController &page) { marksWait.emplace_back(page.cells()); });
    return marksWait;
}

QList<MVXCellViewController *> MVXCellOperations::selectedCells() const
{
    QList<MVXCellViewController *> cells;
    forEachPage([&](MVXPageViewController &page) { cells << page.cells().selectedCells(); });
    return cells;
}

// --- Selecting

void MVXCellOperations::selectAll(bool currentPageOnly)
{
    // Lives until the function returns, the early return included, so both branches report one
    // change.
    const MVXCanvasSelection::Batch batch(_canvas.selection());
    if (currentPageOnly) {
        if (MVXPageViewController *page = _canvas.currentPageViewController())
            page->cells().selectAllCells();
        return;
    }
    forEachPage([](MVXPageViewController &page) { page.cells().selectAllCells(); });
}

void MVXCellOperations::deselectAll()
{
    const MVXCanvasSelection::Batch batch(_canvas.selection());
    forEachPage([](MVXPageViewController &page) { page.cells().deselectAll(); });
}
// Selects the cells in reading order between the previously clicked cell and the target, across
// pages if need be. Without a previous cell, or if either cell's page is not on the canvas, the
// selection stays as it is.
void MVXCellOperations::selectCellsUpToCell(MVXCell *targetCell)
{
    MVXCellViewController *target = _canvas.controllerForCell(targetCell);
    if (!target)
        return;
    // The range starts at the cell clicked before the target.
    const QList<MVXCell *> clicked = _canvas.selection().clickedCells();
    // The target may or may not head the list already. With T as target, a list of T, A gives A, a
    // list starting with A gives A as well, and a list of T alone leaves no starting cell.
    MVXCell *from = nullptr;
    if (!clicked.isEmpty())
        from = clicked.first() != target->cell() ? clicked.first() : (clicked.size() >= 2 ? clicked.at(1) : nullptr);
    MVXCellViewController *anchor = _canvas.controllerForCell(from);
    if (!anchor)
        return;
    qsizetype a = _canvas.indexOfPage(_canvas.controllerForPage(anchor->cell()->page()));
    qsizetype t = _canvas.indexOfPage(_canvas.controllerForPage(target->cell()->page()));
    if (a < 0 || t < 0)
        return;
    // Both in page points: the target comes later when it lies after the
    // anchor's corner in reading order.
    const bool swap = a == t ? !target->geometry().isCellPositionedAfter(anchor->cellRect().topLeft()) : t < a;
    // From here on the anchor is the earlier end and a <= t. For an anchor on page index 3 and a
    // target on index 1, the swap gives a = 1 and t = 3, so the loop below need only run forwards.
    if (swap) {
        std::swap(anchor, target);
        std::swap(a, t);
    }
    // The corners are in the points of their own pages: start is compared only with cells of page
    // a, end only with cells of page t.
    const QPointF start = anchor->cellRect().topLeft();
    const QPointF end = anchor == target ? start : target->cellRect().bottomRight();
    const bool same = a == t;
    bool reached = false;
    const MVXCanvasSelection::Batch batch(_canvas.selection());
    const QList<MVXPageViewController *> pages = _canvas.pageViewControllers();
    for (qsizetype f = 0; f < pages.size(); ++f) {
        if (reached && f > t)
            break;
        for (MVXCellViewController *e : pages[f]->cells().controllers()) {
            bool select = false;
            // With a = 1 and t = 3, page 1 gives the cells after start, page 2 all its cells and
            // page 3 those not after end. On a shared page both limits apply together.
            if (same)
                select = f == a && e->geometry().isCellPositionedAfter(start) && !e->geometry().isCellPositionedAfter(end);
            else if (f == a)
                select = e->geometry().isCellPositionedAfter(start);
            else if (f == t)
                select = !e->geometry().isCellPositionedAfter(end);
            else
                select = f > a && f < t;
            // The later end belongs to the range whatever the position test says about it.
            if (e == target) {
                reached = true;
                select = true;
            }
            // Cells are only added: one selected earlier outside the range stays selected.
            if (select)
                e->setSelected(true);
        }
    }
}

// --- Batches of cell edits

void MVXCellOperations::beginGlobalUpdatingCells()
{
    forEachPage([](MVXPageViewController &page) { page.cells().beginUpdatingCells(); });
}

void MVXCellOperations::endGlobalUpdatingCells()
{
    // Every write of the batch (picture placements, then cell frames) is one undo step.
    MVXDocument *document = _canvas.document();
    // Without a document or a store context there is no undo manager; the cells' edits still end
    // below, just ungrouped.
    platform::UndoManager *undo =
        document && document->managedObjectContext() ? document->managedObjectContext()->undoManager() : nullptr;
    if (undo)
        undo->beginUndoGrouping();
    {
        // Each written cell names the step; one name for all of them.
        const MVXModelUndo::NamesOnce named;
        // The inner block ends the shared naming before the undo group is closed, so the name
        // still falls within the group.
        forEachPage([](MVXPageViewController &page) { page.cells().endUpdatingCells(); });
    }
    if (undo)
        undo->endUndoGrouping();
}

// --- Edits of the selected cells

void MVXCellOperations::performOnSelectedCellsDoOnPack(const CellOperation &operation, bool pack)
{
    // Never read again, but it must stay alive to the end of the function: dropping it would let
    // the crop marks follow earlier.
    const std::deque<MVXPageCells::MarksWait> marksWait = marksWaitOnEveryPage();
    // Each cell once, found in constant time: a pack may reach any cell.
    QSet<const MVXCell *> processed;
    platform::NotificationCenter &center = *_canvas.environment().notificationCenter;
    // The order counts: the operation changes the cell, the page then takes up the change, and
    // observers of MVXCellUpdated hear of it last. Marking the cell as processed keeps both loops
    // below from editing it twice.
    const auto apply = [&](MVXPageViewController &page, MVXCellViewController &cell, double factor) {
        operation(cell, factor);
        page.cells().updateCell(&cell);
        if (MVXCell *model = cell.cell())
            center.post(MVXCellUpdated, model);
        processed.insert(cell.cell());
    };
    forEachPage([&](MVXPageViewController &page) {
        for (MVXCellViewController *cell : page.cells().selectedCells()) {
            // Matters when two selected cells show the same picture. Flipping the first also flips
            // the second as its sibling; without this check the second's own turn would flip it
            // back.
            if (processed.contains(cell->cell()))
                continue;
            apply(page, *cell, 1.0);
            if (!pack)
                continue;
            // A sibling that is itself selected but reached here first gets the width factor, not
            // 1.0.
            for (MVXCell *sibling : cellsSharingThePicture(cell->cell())) {
                if (processed.contains(sibling))
                    continue;
                MVXPageViewController *siblingPage = _canvas.controllerForPage(sibling->page());
                MVXCellViewController *other = siblingPage ? siblingPage->cells().controllerForCell(sibling) : nullptr;
                // Both widths are read after the selected cell's own edit and before the
                // sibling's. The test is written as !(width > 0) so that zero, negative and NaN
                // widths all skip the division.
                const double width = cell->cellRect().width();
                if (!other || !(width > 0))
                    continue;
                // A sibling 100 wide beside a selected cell 200 wide gets the factor 0.5, so a
                // content move of 10 becomes 5 there and the pictures keep matching sections.
                apply(*siblingPage, *other, other->cellRect().width() / width);
            }
        }
    });
}

void MVXCellOperations::moveSelectedCellContentsByDelta(const QSizeF &delta)
{
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double f) { cell.picture().moveContentTranslationByDelta(delta * f); }, true);
}

void MVXCellOperations::rotateSelectedCells(double degrees)
{
    // An angle does not depend on size, so siblings take it unscaled.
    performOnSelectedCellsDoOnPack([&](MVXCellViewController &cell, double) { cell.geometry().setCellRotation(degrees); }, true);
}

void MVXCellOperations::resizeSelectedCellsProportionalPosition(const QSizeF &delta, bool proportional,
                                                                           qint32 position)
{
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double f) {
            // The delta shrinks or grows with the sibling: at a factor of 0.5, a change of 20 by
            // 10 reaches it as 10 by 5.
            cell.geometry().resizeCellByDeltaProportionalPosition(delta * f, proportional, position);
        },
        true);
}

void MVXCellOperations::setBorderForSelectedCells(const MVXCellBorderSettings &settings)
{
    // A border is the model's at once: no view runs ahead of it.
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double) {
            // The settings reach siblings as they are, so a border is not scaled with the cell's
            // width.
            if (MVXCell *model = cell.cell())
                model->setBorderSettings(settings);
        },
        true);
}

void MVXCellOperations::moveSelectedCellsByDelta(const QSizeF &delta)
{
    // This route bypasses performOnSelectedCellsDoOnPack: no width factor is worked out and no
    // MVXCellUpdated is posted from here.
    _canvas.roll().moveSelectedCells(
        [&](MVXPageViewController &page) { page.cells().translateSelectedCellContainerViewsByDelta(delta); });
}

void MVXCellOperations::beginUpdatingAndMoveSelectedCellsByDelta(const QSizeF &delta)
{
    // Page by page: the cells of a page begin their edit and move while they
    // are at hand, not after every other page's cells began theirs.
    _canvas.roll().moveSelectedCells([&](MVXPageViewController &page) {
        // The edit has to begin before the translation, so that the move falls inside it.
        // endGlobalUpdatingCells later ends the edit on the pages.
        page.cells().beginUpdatingCells();
        page.cells().translateSelectedCellContainerViewsByDelta(delta);
    });
}

void MVXCellOperations::resizeSelectedCells(const QSizeF &size)
{
    // The size is absolute: siblings take the same one, whatever their width was before.
    performOnSelectedCellsDoOnPack([&](MVXCellViewController &cell, double) { cell.geometry().resizeCell(size); }, true);
}

void MVXCellOperations::resizeSelectedCellsToPredefinedSize(int tag)
{
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double) { cell.geometry().resizeCellToPredefinedSize(tag); }, true);
}

void MVXCellOperations::resizeSelectedCellsByDelta(const QSizeF &delta)
{
    // Delta and factor are handed down separately here, whereas
    // resizeSelectedCellsProportionalPosition multiplies them first.
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double f) { cell.geometry().resizeCellByDeltaScale(delta, f); }, true);
}

void MVXCellOperations::resizeSelectedCellsAndContentToScale(double scale)
{
    // The scale goes to siblings without the width factor.
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double) { cell.geometry().resizeCellAndContentToScale(scale); }, true);
}

void MVXCellOperations::setSelectedCellContentRects(const QRectF &rect)
{
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double f) {
            // All four values scale, the origin included. At a factor of 0.5, a rectangle at 10,
            // 20 of size 200 by 100 becomes one at 5, 10 of size 100 by 50.
            cell.picture().setContentRect(QRectF(rect.x() * f, rect.y() * f, rect.width() * f, rect.height() * f));
        },
        true);
}

void MVXCellOperations::resizeSelectedCellContents(double scale)
{
    // A content scale of 1.0 on a cell 200 wide becomes 0.5 on a sibling 100 wide, which keeps the
    // same part of the picture in view.
    performOnSelectedCellsDoOnPack([&](MVXCellViewController &cell, double f) { cell.picture().setContentScale(scale * f); },
                                   true);
}

void MVXCellOperations::rotateSelectedCellContents(double degrees)
{
    performOnSelectedCellsDoOnPack(
        [&](MVXCellViewController &cell, double) { cell.picture().setContentRotation(degrees); }, true);
}

void MVXCellOperations::flipSelectedCellContentsHorizontally()
{
    // Each cell toggles its own state, so cells flipped differently before stay different from one
    // another afterwards.
    performOnSelectedCellsDoOnPack(
        [](MVXCellViewController &cell, double) { cell.picture().setContentIsFlippedHorz(!cell.picture().getContentIsFlippedHorz()); },
        true);
}

void MVXCellOperations::flipSelectedCellContentsVertically()
{
    performOnSelectedCellsDoOnPack(
        [](MVXCellViewController &cell, double) { cell.picture().setContentIsFlippedVert(!cell.picture().getContentIsFlippedVert()); },
        true);
}

// Needs no search for siblings and no record of processed cells, because the walk over the pages
// meets them all anyway.
void MVXCellOperations::performOnAllCells(const CellOperation &operation)
{
    const std::deque<MVXPageCells::MarksWait> marksWait = marksWaitOnEveryPage();
    platform::NotificationCenter &center = *_canvas.environment().notificationCenter;
    forEachPage([&](MVXPageViewController &page) {
        for (MVXCellViewController *cell : page.cells().controllers()) {
            operation(*cell, 1.0);
            page.cells().updateCell(cell);
            if (MVXCell *model = cell->cell())
                center.post(MVXCellUpdated, model);
        }
    });
}

QList<MVXImage *> MVXCellOperations::imagesToDelete() const
{
    // An image selected on two pages is deleted once: a second deletion of
    // the same object would fail in the store.
    return MVXPageCells::distinctImages(selectedCells());
}

void MVXCellOperations::deleteAllSelectedCells()
{
    const QList<MVXImage *> images = imagesToDelete();
    MVXDocument *document = _canvas.document();
    if (images.isEmpty() || !document)
        return;
    // The document takes the cells out one by one; the selection they leave
    // changes once, not once per cell (each change reads all of it), and
    // each page's crop marks follow once.
    const MVXCanvasSelection::Batch batch(_canvas.selection());
    // Locals are destroyed in reverse order, so the crop marks catch up before the selection's
    // batch ends.
    const std::deque<MVXPageCells::MarksWait> marksWait = marksWaitOnEveryPage();
    _canvas.environment().notificationCenter->post(MVXImagesRemovedNotification, document,
                                          {{MVXImagesArrayKey, QVariant::fromValue(images)}});
}

void MVXCellOperations::duplicateSelectedCells()
{
    // The models are gathered before the document copies anything, so the new cells cannot enter
    // the list being copied.
    QList<MVXCell *> cells;
    for (const MVXCellViewController *controller : selectedCells())
        cells << controller->cell();
    MVXDocument *document = _canvas.document();
    if (!document || cells.isEmpty())
        return;
    // The copies come one by one; each page's crop marks follow once.
    const std::deque<MVXPageCells::MarksWait> marksWait = marksWaitOnEveryPage();
    document->makeCopyOfCellsDoTranspose(cells, true);
}

void MVXCellOperations::centerSelectedCells()
{
    // Works on the selected cells alone: others showing the same picture stay where they are.
    forEachPage([](MVXPageViewController &page) {
        for (MVXCellViewController *cell : page.cells().selectedCells())
            cell->geometry().centerOnPage();
    });
}

void MVXCellOperations::cellsToFront()
{
    // Restacking runs page by page, here and in the three methods below, so a cell changes its
    // place only among the cells of its own page.
    forEachPage([](MVXPageViewController &page) { page.cells().selectedCellsToForeground(); });
}

void MVXCellOperations::cellsToBackground()
{
    forEachPage([](MVXPageViewController &page) { page.cells().selectedCellsToBackground(); });
}

void MVXCellOperations::cellsMoveBack()
{
    forEachPage([](MVXPageViewController &page) { page.cells().selectedCellsMoveStepBack(); });
}

void MVXCellOperations::cellsMoveForward()
{
    forEachPage([](MVXPageViewController &page) { page.cells().selectedCellsMoveStepForward(); });
}

