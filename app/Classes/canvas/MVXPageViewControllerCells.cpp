// The cell controllers of a page, their z order and the batch of cell edits.

#include "canvas/MVXPageViewController.h"

#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "views/MVXCropMarksView.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/NotificationCenter.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

// A const call can thus build controllers. loadCells() clears the waiting flag before it builds,
// so a call from within the build gets the cells made so far and does not start a second one. Code
// that must not trigger the build reads _cells directly.
const MVXPageCellControllers &MVXPageViewController::cells() const
{
    // Asked for its cells, a page makes those still waiting: whoever asks
    // finds them as if they had been there all along.
    if (_cellsWaiting)
        const_cast<MVXPageViewController *>(this)->loadCells();
    return _cells;
}

QList<const MVXImageView *> MVXPageViewController::pictureViews() const
{
    QList<const MVXImageView *> views;
    for (const MVXCellViewController *cell : cells().inZOrder()) {
        const MVXImageViewController *picture = cell->imageController();
        if (const MVXImageView *view = picture ? picture->imageView() : nullptr)
            views << view;
    }
    return views;
}

bool MVXPageViewController::hasCells() const
{
    // While cells wait, _cells is empty although the page may have some, so the model answers;
    // asking makes no controllers.
    return _cellsWaiting ? _page && !_page->cells().isEmpty() : !_cells.isEmpty();
}

MVXCellViewController *MVXPageViewController::controllerForCell(const MVXCell *cell) const
{
    return cells().forCell(cell);
}

// Reads _cells without making waiting cells, since a cell without a controller cannot be selected.
// The result is a list of its own in z order, back to front, so callers may reorder _cells while
// they walk it.
QList<MVXCellViewController *> MVXPageViewController::selectedCells() const
{
    QList<MVXCellViewController *> selected;
    for (MVXCellViewController *controller : _cells.inZOrder())
        if (controller->isSelected())
            selected << controller;
    return selected;
}

qsizetype MVXPageViewController::numberOfSelectedCells() const
{
    const QList<MVXCellViewController *> &cells = _cells.inZOrder();
    return std::count_if(cells.cbegin(), cells.cend(),
                         [](const MVXCellViewController *controller) { return controller->isSelected(); });
}

void MVXPageViewController::selectAllCells()
{
    // Held across the loop, so that the selection changes once and not once per cell.
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : getCells())
        controller->setSelected(true);
}

void MVXPageViewController::deselectAllCellContainerViewsOnPage()
{
    // Cells still waiting for their controllers are none of them selected.
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : _cells.inZOrder())
        controller->setSelected(false);
}

void MVXPageViewController::selectCellsWithRect(const QRectF &rect)
{
    // A marquee replaces the page's selection. Cells still waiting for their
    // controllers are made only when the marquee reaches one of them.
    if (_cellsWaiting && _page) {
        // When the marquee misses the waiting cells there is nothing to select, and nothing to
        // deselect either, as none of them has a controller yet.
        const QList<MVXCell *> waiting = _page->cells();
        if (std::none_of(waiting.cbegin(), waiting.cend(),
                         [&rect](const MVXCell *cell) { return rect.intersects(cell->frame()); }))
            return;
    }
    const MVXCanvasSelection::Batch batch(selection());
    // Cells outside the marquee are deselected in the same pass. QRectF::intersects() is false for
    // a rectangle without width or height and for edges that merely touch, so such a marquee
    // clears the page's selection.
    for (MVXCellViewController *controller : getCells())
        controller->setSelected(rect.intersects(controller->cellRect()));
}

MVXCellViewController *MVXPageViewController::selectedCellNearestToDistance(const QPointF &point,
                                                                           double &distance) const
{
    const QList<MVXCellViewController *> selected = selectedCells();
    // Filled in the order of `selected`, so the index found among the rectangles also names the
    // controller.
    QList<QRectF> rects;
    for (const MVXCellViewController *controller : selected)
        rects << controller->cellRect();
    const std::optional<qsizetype> nearest = nearestRectToPoint(rects, point, distance);
    return nearest ? selected.at(*nearest) : nullptr;
}

// Two selected cells showing the same image yield it once, at the place of the rearmost of them;
// cells without an image are left out.
QList<MVXImage *> MVXPageViewController::selectedImages() const
{
    QList<MVXImage *> images;
    for (const MVXCellViewController *controller : selectedCells())
        if (MVXImage *image = controller->image(); image && !images.contains(image))
            images << image;
    return images;
}

// Gives reading order, top to bottom and then left to right, on a copy that leaves the z order
// alone. The y values are compared exactly: a cell at (300, 10) comes before one at (0, 10.5).
// Cells at the same point keep their z order, because the sort is stable.
QList<MVXCellViewController *> MVXPageViewController::sortedCellViewControllers() const
{
    QList<MVXCellViewController *> sorted = cells().inZOrder();
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCellViewController *a, const MVXCellViewController *b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return a->x() < b->x();
    });
    return sorted;
}

qsizetype MVXPageViewController::numberOfImageCells() const
{
    // Counts in the model while cells wait, so that the question does not build the controllers;
    // without a page the count is 0.
    if (_cellsWaiting) {
        const QList<MVXCell *> waiting = _page ? _page->cells() : QList<MVXCell *>();
        return std::count_if(waiting.cbegin(), waiting.cend(), [](const MVXCell *cell) { return cell->imageContent(); });
    }
    const QList<MVXCellViewController *> &cells = _cells.inZOrder();
    return std::count_if(cells.cbegin(), cells.cend(), [](const MVXCellViewController *controller) {
        return controller->cell() && controller->cell()->imageContent();
    });
}

qsizetype MVXPageViewController::cellZIndex(const MVXCellViewController *controller) const
{
    // A negative index becomes 0, so the answer for a controller not in the list cannot be told
    // from that for the rearmost cell.
    return std::max<qsizetype>(_cells.indexOf(controller), 0);
}

bool MVXPageViewController::isInFront(const MVXCellViewController *controller) const
{
    // The test for an empty list must come first, as last() needs at least one element. The end of
    // the z order is the front.
    return !_cells.isEmpty() && _cells.inZOrder().last() == controller;
}

bool MVXPageViewController::isInBack(const MVXCellViewController *controller) const
{
    return !_cells.isEmpty() && _cells.inZOrder().first() == controller;
}

void MVXPageViewController::removeCell(MVXCellViewController *controller)
{
    // The controller may be on its way out of one of its own calls: it goes
    // once that has returned, and with this page at the latest.
    if (!_cells.remove(controller))
        return;
    // The set holds plain pointers: one left behind could match a later controller that happens to
    // get the same address.
    if (_changedCells)
        _changedCells->remove(controller);
}

MVXCellViewController *MVXPageViewController::makeCellViewController(MVXCell *cell)
{
    // _cells takes ownership; the pointer used from here on is borrowed and is good until the
    // controller is removed.
    MVXCellViewController *controller = _cells.add(std::make_unique<MVXCellViewController>(cell, this));
    if (_clippingView && controller->view())
        _clippingView->addChildNode(controller->view());
    // Through this connection a view that moves or changes size during a batch brings the crop
    // marks and cut guides along.
    if (controller->view())
        connect(controller->view(), &MVXCanvasNode::frameChanged, this, &MVXPageViewController::cellViewFrameChanged);
    return controller;
}

void MVXPageViewController::dropCellViewControllers(const QList<MVXCellViewController *> &controllers)
{
    // Cells rebuilt by the hundred leave the selection as one change.
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : controllers) {
        controller->setSelected(false);
        if (controller->view())
            controller->view()->removeFromParentNode();
    }
    // A second loop, so that every controller in the list is deselected and has its view off the
    // canvas before the first one is removed.
    for (MVXCellViewController *controller : controllers)
        removeCell(controller);
}

void MVXPageViewController::refreshCells()
{
    dropCellViewControllers(_cells.inZOrder());
    // If the delegate lets the cells wait, this flag is all that is set, and the controllers come
    // with the next loadCells(), for example through cells(). Without a page the flag is false and
    // the page simply has no controllers.
    _cellsWaiting = _page && _delegate->pageCellsMayWait();
    if (!_page || _cellsWaiting)
        return;
    for (MVXCell *cell : _page->sortedCells())
        makeCellViewController(cell);
}

void MVXPageViewController::loadCells()
{
    // The flag falls before the first controller is made, which makes further calls return at
    // once, including those that come from within the loop below.
    if (!std::exchange(_cellsWaiting, false) || !_page)
        return;
    for (MVXCell *cell : _page->sortedCells())
        makeCellViewController(cell);
    // The marks and cut guides are brought up to date here because the cells appear later than the
    // refresh that left them waiting.
    refreshCropMarks();
    _cuts.update();
}

void MVXPageViewController::observePage()
{
    platform::NotificationCenter &center = *_delegate->environment().notificationCenter;
    if (!_page)
        return;
    center.addObserver(this, MVXModelPageCellsChangedNotification, _page,
                       [this](const platform::Notification &n) { updateContainedCells(n.userInfo); });
    // The section is the one the page has at this moment; a page without one gets no news of meta
    // information.
    if (MVXSection *section = _page->section())
        center.addObserver(this, MVXModelSectionShowMetaNotification, section,
                           [this](const platform::Notification &n) { updateMetaInfos(n.userInfo); });
}

void MVXPageViewController::updateContainedCells(const QVariantMap &userInfo)
{
    // A page whose cells wait makes them now, as the cells it had before
    // the change, and follows the change as any page does (a cell leaving
    // is still on the page while it is announced).
    loadCells();
    const auto newCells = userInfo.value(MVXNewCellsKey).value<QList<MVXCell *>>();
    // A cell may already have a controller, for instance from the loadCells() above, and must not
    // get a second one.
    for (MVXCell *cell : newCells)
        if (!_cells.forCell(cell))
            makeCellViewController(cell);
    if (!userInfo.contains(MVXDeletedCellsKey)) {
        refreshCropMarks();
        return;
    }
    // After the new ones: a cell both added and deleted keeps no controller.
    const auto deletedCells = userInfo.value(MVXDeletedCellsKey).value<QList<MVXCell *>>();
    // Collected first, because dropping controllers changes the list this loop walks.
    QList<MVXCellViewController *> gone;
    for (MVXCellViewController *controller : _cells.inZOrder())
        if (deletedCells.contains(controller->cell()))
            gone << controller;
    dropCellViewControllers(gone);
    refreshCropMarks();
}

void MVXPageViewController::updateMetaInfos(const QVariantMap &userInfo)
{
    // The array states the whole choice: what it does not name is switched off, so a missing array
    // switches off both the file name and the creation date.
    const QStringList meta = userInfo.value(MVXMetaArrayKey).toStringList();
    for (MVXCellViewController *controller : _cells.inZOrder()) {
        controller->showFilename(meta.contains(MVXMetaFilenameValue));
        controller->showCreationDate(meta.contains(MVXMetaCreationDateValue));
    }
}

// --- Z order

void MVXPageViewController::updateCellHierarchy()
{
    // Goes from back to front, handing over the views in the order in which they are to lie on one
    // another. Moving one cell shifts the places of others, so each cell is marked as changed, not
    // just the selected ones; without an open batch updateCell() marks nothing.
    for (MVXCellViewController *controller : getCells()) {
        if (_clippingView && controller->view())
            _clippingView->addChildNode(controller->view());
        updateCell(controller);
    }
}

void MVXPageViewController::selectedCellsToForeground()
{
    if (!transformable())
        return;
    // Taking the cells from back to front keeps their order among themselves: with A B C D and A
    // and C selected, A goes to the end (B C D A), then C (B D A C).
    for (MVXCellViewController *controller : selectedCells())
        _cells.move(controller, _cells.size());
    updateCellHierarchy();
}

void MVXPageViewController::selectedCellsToBackground()
{
    if (!transformable())
        return;
    for (MVXCellViewController *controller : selectedCells())
        _cells.move(controller, 0);
    updateCellHierarchy();
}

void MVXPageViewController::selectedCellsMoveStepBack()
{
    if (!transformable())
        return;
    // The rearmost selected cell has to go first. With A B C D and B and C selected, B moves to 0
    // (B A C D), then C to 1 (B C A D). The other way round, C would step behind B and B behind C
    // again, and nothing would change.
    for (MVXCellViewController *controller : selectedCells())
        _cells.move(controller, _cells.indexOf(controller) - 1);
    updateCellHierarchy();
}

void MVXPageViewController::selectedCellsMoveStepForward()
{
    if (!transformable())
        return;
    const QList<MVXCellViewController *> selected = selectedCells();
    // Runs from the front for the mirrored reason: with A B C D and A and B selected, B steps over
    // C (A C B D), then A follows (C A B D). Starting with A would just swap the two twice.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        _cells.move(*it, _cells.indexOf(*it) + 1);
    updateCellHierarchy();
}

void MVXPageViewController::refreshCellContainerViews()
{
    for (MVXCellViewController *controller : _cells.inZOrder())
        if (controller->view())
            controller->view()->setNeedsDisplay();
}

void MVXPageViewController::translateSelectedCellContainerViewsByDelta(const QSizeF &delta)
{
    const QRectF constraining = _page ? _page->getConstrainingRect() : QRectF();
    {
        // While this is set, cellViewFrameChanged() only notes that something moved. Fifty
        // selected cells thus cause one refresh of the crop marks and cut guides after the loop,
        // not fifty.
        const QScopedValueRollback<bool> moving(_movingSelectedViews, true);
        for (MVXCellViewController *controller : selectedCells())
            controller->geometry().translateCellByDeltaWithinRect(delta, constraining);
    }
    // Must stand after the inner block: with the moving flag still set, the call would merely note
    // another move. The exchange clears the note for the next translation.
    if (std::exchange(_selectedViewMoved, false))
        cellViewFrameChanged();
}

// --- The batch of cell edits

void MVXPageViewController::beginUpdatingCells()
{
    if (_isUpdatingPage)
        return;
    // An engaged set is what makes a batch open; updateCell() and cellViewFrameChanged() do
    // nothing without it. Batches do not nest: another begin starts with an empty set, and the
    // first end closes the batch.
    _changedCells.emplace();
    for (MVXCellViewController *controller : selectedCells())
        controller->editBeginning();
}

void MVXPageViewController::cellViewFrameChanged()
{
    // While the mouse or the keys move cells, the crop marks and the cut
    // guides follow the views at once; outside a batch the model's change
    // brings them along.
    if (!_changedCells || _isUpdatingPage)
        return;
    if (_movingSelectedViews) {
        _selectedViewMoved = true;
        return;
    }
    refreshCropMarks();
    _cuts.update();
}

// Records the controller for the write in endUpdatingCells(). Calls outside a batch, or while the
// batch is being written, leave no trace.
void MVXPageViewController::updateCell(MVXCellViewController *controller)
{
    if (!_isUpdatingPage && _changedCells)
        _changedCells->insert(controller);
}

void MVXPageViewController::endUpdatingCells()
{
    if (_isUpdatingPage)
        return;
    // Keeps calls that come back during the writing from adding to the set being read, from
    // refreshing the marks for each cell and from beginning or ending a batch inside this one.
    _isUpdatingPage = true;
    if (_changedCells) {
        // In z order, so that equal runs write alike.
        for (MVXCellViewController *controller : _cells.inZOrder())
            if (_changedCells->contains(controller))
                controller->updateCellContents();
    }
    _changedCells.reset();
    // Goes to the cells selected now, which need not be those that got editBeginning() if the
    // selection changed during the batch. It runs without an open batch too.
    for (MVXCellViewController *controller : selectedCells())
        controller->editEnded();
    _cuts.update();
    _isUpdatingPage = false;
    refreshCropMarks();
}

// --- MVXCellViewDelegate: what the canvas answers

const MVXCanvasEnvironment &MVXPageViewController::environment() const
{
    return _delegate->environment();
}

bool MVXPageViewController::shouldShowLayoutRects() const
{
    return _delegate->shouldShowLayoutRects();
}

MVXCanvasSelection &MVXPageViewController::selection()
{
    return _delegate->selection();
}

MVXSelectionOperations &MVXPageViewController::operations()
{
    return _delegate->operations();
}

QList<MVXCellViewController *> MVXPageViewController::getAllSelectedCells() const
{
    return _delegate->getAllSelectedCells();
}

// The delegate serves the whole canvas, so the page adds itself to such calls to say where the
// cell is moving.
void MVXPageViewController::cellStartsMoving(MVXCellViewController *controller)
{
    _delegate->cellStartsMovingOnPage(controller, this);
}

void MVXPageViewController::cellStoppedMoving(MVXCellViewController *controller)
{
    _delegate->cellStoppedMoving(controller);
}

QRectF MVXPageViewController::cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                                             bool enableAlignment)
{
    return _delegate->cellMovedToRectOnPageEnableAlignment(controller, rect, this, enableAlignment);
}

QRectF MVXPageViewController::cellResizedToRectEnableAlignmentResizePositionDoProportional(
    MVXCellViewController *controller, const QRectF &rect, bool enableAlignment, qint32 position, bool proportional)
{
    return _delegate->cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
        controller, rect, this, enableAlignment, position, proportional);
}

QPointF MVXPageViewController::alignPointFromCell(const QPointF &point, MVXCellViewController *controller)
{
    // Without a controller the point is still aligned, with a null view passed along.
    return _delegate->alignPointFromViewOnPage(point, controller ? controller->view() : nullptr, this);
}
