#include "canvas/MVXPageCells.h"

#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXLayout.h"
#include "scene/MVXScheduler.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"

#include <algorithm>
#include <cmath>
#include <utility>

MVXPageCells::MVXPageCells(MVXDocument *document, Inputs inputs)
    : _document(document), _inputs(std::move(inputs)),
      _canvas({_inputs.canvas, _inputs.pageOnCanvas, _inputs.canAddOrDeletePage, _inputs.activatePage})
{
}

MVXPageCells::~MVXPageCells()
{
    _inputs.canvas->environment().notificationCenter->removeObserver(this);
    clear();
}

void MVXPageCells::setPage(MVXPage *page)
{
    if (page == _page)
        return;
    platform::NotificationCenter &center = *environment().notificationCenter;
    if (_page)
        center.removeObserver(this, MVXModelPageCellsChangedNotification, _page);
    _page = page;
    refresh();
    observePage();
}

void MVXPageCells::clear()
{
    if (!_controllers.isEmpty()) {
        const MVXCanvasSelection::Batch batch(selection());
        for (MVXCellViewController *controller : _controllers.inZOrder())
            controller->setSelected(false);
    }
    _controllers.clear();
    _lowestCellView.reset();
}

const MVXPageCellControllers &MVXPageCells::loaded() const
{
    // Asked for its cells, a page makes those still waiting: whoever asks
    // finds them as if they had been there all along.
    if (_waiting)
        const_cast<MVXPageCells *>(this)->load();
    return _controllers;
}

QList<const MVXImageView *> MVXPageCells::pictureViews() const
{
    QList<const MVXImageView *> views;
    for (const MVXCellViewController *cell : loaded().inZOrder()) {
        const MVXImageViewController *picture = cell->imageController();
        if (const MVXImageView *view = picture ? picture->imageView() : nullptr)
            views << view;
    }
    return views;
}

bool MVXPageCells::hasCells() const
{
    return _waiting ? _page && !_page->cells().isEmpty() : !_controllers.isEmpty();
}

MVXCellViewController *MVXPageCells::controllerForCell(const MVXCell *cell) const
{
    return loaded().forCell(cell);
}

QList<MVXCellViewController *> MVXPageCells::selectedCells() const
{
    // None and all (Select All) are the common answers, given without
    // reading a controller.
    if (_selectedCount == 0)
        return {};
    if (_selectedCount == _controllers.size())
        return _controllers.inZOrder();
    QList<MVXCellViewController *> selected;
    selected.reserve(_selectedCount);
    for (MVXCellViewController *controller : _controllers.inZOrder())
        if (controller->isSelected())
            selected << controller;
    return selected;
}

qsizetype MVXPageCells::numberOfSelectedCells() const
{
    return _selectedCount;
}

void MVXPageCells::cellSelectionChanged(const MVXCellViewController *controller)
{
    // One taken out of the list left the count then (removeCell).
    if (_controllers.contains(controller))
        _selectedCount += controller->isSelected() ? 1 : -1;
}

void MVXPageCells::selectAllCells()
{
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : controllers())
        controller->setSelected(true);
}

void MVXPageCells::deselectAll()
{
    // Cells still waiting for their controllers are none of them selected.
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : _controllers.inZOrder())
        controller->setSelected(false);
}

void MVXPageCells::selectCellsWithRect(const QRectF &rect)
{
    // A marquee replaces the page's selection. Cells still waiting for their
    // controllers are made only when the marquee reaches one of them.
    if (_waiting && _page) {
        const QList<MVXCell *> waiting = _page->cells();
        if (std::none_of(waiting.cbegin(), waiting.cend(),
                         [&rect](const MVXCell *cell) { return rect.intersects(cell->frame()); }))
            return;
    }
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : controllers())
        controller->setSelected(rect.intersects(controller->cellRect()));
}

std::optional<qsizetype> MVXPageCells::nearestRectToPoint(const QList<QRectF> &cellRects, const QPointF &point,
                                                          double &distance)
{
    double best = 1000000.0;
    std::optional<qsizetype> nearest;
    for (qsizetype i = 0; i < cellRects.size(); ++i) {
        const QRectF &r = cellRects.at(i);
        if (r.contains(point)) {
            distance = 0.0;
            return i;
        }
        const double dx = std::min(std::abs(r.left() - point.x()), std::abs(r.right() - point.x()));
        const double dy = std::min(std::abs(r.top() - point.y()), std::abs(r.bottom() - point.y()));
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (best < distance) {
        distance = best;
        return nearest;
    }
    return std::nullopt;
}

MVXCellViewController *MVXPageCells::selectedCellNearestToDistance(const QPointF &point,
                                                                           double &distance) const
{
    const QList<MVXCellViewController *> selected = selectedCells();
    QList<QRectF> rects;
    for (const MVXCellViewController *controller : selected)
        rects << controller->cellRect();
    const std::optional<qsizetype> nearest = nearestRectToPoint(rects, point, distance);
    return nearest ? selected.at(*nearest) : nullptr;
}

QList<MVXImage *> MVXPageCells::selectedImages() const
{
    return distinctImages(selectedCells());
}

QList<MVXImage *> MVXPageCells::distinctImages(const QList<MVXCellViewController *> &cells)
{
    QList<MVXImage *> images;
    QSet<const MVXImage *> listed;
    for (const MVXCellViewController *controller : cells) {
        MVXImage *image = controller->image();
        if (image && !listed.contains(image)) {
            listed.insert(image);
            images << image;
        }
    }
    return images;
}

QList<MVXCellViewController *> MVXPageCells::inReadingOrder() const
{
    QList<MVXCellViewController *> sorted = loaded().inZOrder();
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCellViewController *a, const MVXCellViewController *b) {
        const QPointF pa = a->cellRect().topLeft();
        const QPointF pb = b->cellRect().topLeft();
        if (pa.y() != pb.y())
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    return sorted;
}

qsizetype MVXPageCells::numberOfImageCells() const
{
    if (_waiting) {
        const QList<MVXCell *> waiting = _page ? _page->cells() : QList<MVXCell *>();
        return std::count_if(waiting.cbegin(), waiting.cend(),
                             [](const MVXCell *cell) { return cell->imageContent(); });
    }
    const QList<MVXCellViewController *> &cells = _controllers.inZOrder();
    return std::count_if(cells.cbegin(), cells.cend(), [](const MVXCellViewController *controller) {
        return controller->cell() && controller->cell()->imageContent();
    });
}

qsizetype MVXPageCells::cellZIndex(const MVXCellViewController *controller) const
{
    return std::max<qsizetype>(_controllers.indexOf(controller), 0);
}

bool MVXPageCells::isInFront(const MVXCellViewController *controller) const
{
    return !_controllers.isEmpty() && _controllers.inZOrder().last() == controller;
}

bool MVXPageCells::isInBack(const MVXCellViewController *controller) const
{
    return !_controllers.isEmpty() && _controllers.inZOrder().first() == controller;
}

void MVXPageCells::removeCell(MVXCellViewController *controller)
{
    // The controller may be on its way out of one of its own calls: it goes
    // once that has returned, and with this page at the latest.
    if (!_controllers.remove(controller))
        return;
    if (controller->isSelected())
        --_selectedCount;
    _lowestCellView.reset();
    if (_changedCells) {
        _changedCells->remove(controller);
        _batchChangedPage = true;
    }
}

MVXCellViewController *MVXPageCells::makeCellViewController(MVXCell *cell)
{
    MVXCellViewController *controller = _controllers.add(std::make_unique<MVXCellViewController>(cell, this));
    _lowestCellView.reset();
    _batchChangedPage = _batchChangedPage || _changedCells.has_value();
    if (MVXCanvasNode *clipView = _inputs.clipView(); clipView && controller->view())
        clipView->addChildNode(controller->view());
    return controller;
}

void MVXPageCells::dropCellViewControllers(const QList<MVXCellViewController *> &controllers)
{
    // Cells rebuilt by the hundred leave the selection as one change.
    const MVXCanvasSelection::Batch batch(selection());
    for (MVXCellViewController *controller : controllers) {
        controller->setSelected(false);
        if (controller->view())
            controller->view()->removeFromParentNode();
    }
    for (MVXCellViewController *controller : controllers)
        removeCell(controller);
}

void MVXPageCells::refresh()
{
    dropCellViewControllers(_controllers.inZOrder());
    _waiting = _page && _inputs.canvas->pageCellsMayWait();
    if (!_page || _waiting)
        return;
    for (MVXCell *cell : _page->sortedCells())
        makeCellViewController(cell);
}

void MVXPageCells::load()
{
    if (!std::exchange(_waiting, false) || !_page)
        return;
    for (MVXCell *cell : _page->sortedCells())
        makeCellViewController(cell);
    _inputs.cropMarksFollow();
    _inputs.cutsFollow();
}

void MVXPageCells::observePage()
{
    platform::NotificationCenter &center = *_inputs.canvas->environment().notificationCenter;
    if (!_page)
        return;
    center.addObserver(this, MVXModelPageCellsChangedNotification, _page,
                       [this](const platform::Notification &n) { updateContainedCells(n.userInfo); });
}

void MVXPageCells::updateContainedCells(const QVariantMap &userInfo)
{
    // A page whose cells wait has nothing to follow: it answers from the
    // model, and makes its cells as they are then when it nears the view or
    // is asked for them. A new template on a long document changes every
    // page and makes no view of those far from the view.
    if (_waiting)
        return;
    const auto newCells = userInfo.value(MVXNewCellsKey).value<QList<MVXCell *>>();
    bool made = false;
    for (MVXCell *cell : newCells)
        if (!_controllers.forCell(cell)) {
            makeCellViewController(cell);
            made = true;
        }
    // A cell an undo brings back goes to its old place in the stack, not in front.
    if (made)
        followModelOrderSoon();
    if (!userInfo.contains(MVXDeletedCellsKey)) {
        cropMarksFollowCells();
        return;
    }
    // After the new ones: a cell both added and deleted keeps no controller.
    // Found by their cells: a page loses its cells one by one.
    QList<MVXCellViewController *> gone;
    for (const MVXCell *cell : userInfo.value(MVXDeletedCellsKey).value<QList<MVXCell *>>())
        if (MVXCellViewController *controller = _controllers.forCell(cell))
            gone << controller;
    dropCellViewControllers(gone);
    cropMarksFollowCells();
}

// --- Z order

void MVXPageCells::updateCellHierarchy()
{
    const QList<MVXCellViewController *> order = controllers();
    if (MVXCanvasNode *clipView = _inputs.clipView()) {
        QList<MVXCanvasNode *> views;
        views.reserve(order.size());
        for (MVXCellViewController *controller : order)
            if (controller->view())
                views << controller->view();
        clipView->raiseChildNodes(views);
    }
    for (MVXCellViewController *controller : order)
        updateCell(controller);
}

void MVXPageCells::followModelOrder()
{
    // The batch writes the page's order into the model when it closes.
    if (_waiting || !_page || _changedCells)
        return;
    QList<MVXCellViewController *> order;
    order.reserve(_controllers.size());
    for (const MVXCell *cell : _page->sortedCells())
        if (MVXCellViewController *controller = _controllers.forCell(cell))
            order << controller;
    // Cells still coming or going: the notification that brings them follows.
    if (order.size() != _controllers.size() || order == _controllers.inZOrder())
        return;
    _controllers.restack(std::move(order));
    updateCellHierarchy();
}

// Each restacking takes the selected cells as they lie from back to front
// and reorders the page in one pass over it.

void MVXPageCells::selectedCellsToForeground()
{
    if (!transformable())
        return;
    // The selected cells end on top, keeping their order.
    QList<MVXCellViewController *> order = _controllers.inZOrder();
    std::stable_partition(order.begin(), order.end(),
                          [](const MVXCellViewController *controller) { return !controller->isSelected(); });
    _controllers.restack(std::move(order));
    updateCellHierarchy();
}

void MVXPageCells::selectedCellsToBackground()
{
    if (!transformable())
        return;
    // Each selected cell in turn goes beneath all: they end at the back in
    // reversed order.
    QList<MVXCellViewController *> order = _controllers.inZOrder();
    const auto unselected = std::stable_partition(
        order.begin(), order.end(), [](const MVXCellViewController *controller) { return controller->isSelected(); });
    std::reverse(order.begin(), unselected);
    _controllers.restack(std::move(order));
    updateCellHierarchy();
}

void MVXPageCells::selectedCellsMoveStepBack()
{
    if (!transformable())
        return;
    // Back-most first, each selected cell trades places with the cell behind
    // it, selected or not; the cell at the back stays. The cells ahead of
    // the one taking its turn have not moved yet.
    QList<MVXCellViewController *> order = _controllers.inZOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        if (order[i]->isSelected())
            std::swap(order[i - 1], order[i]);
    _controllers.restack(std::move(order));
    updateCellHierarchy();
}

void MVXPageCells::selectedCellsMoveStepForward()
{
    if (!transformable())
        return;
    // The same towards the front, front-most first.
    QList<MVXCellViewController *> order = _controllers.inZOrder();
    for (qsizetype i = order.size() - 2; i >= 0; --i)
        if (order[i]->isSelected())
            std::swap(order[i], order[i + 1]);
    _controllers.restack(std::move(order));
    updateCellHierarchy();
}

void MVXPageCells::translateSelectedCellContainerViewsByDelta(const QSizeF &delta)
{
    if (_selectedCount == 0)
        return;
    const QRectF constraining = _page ? _page->getConstrainingRect() : QRectF();
    const MarksWait marksWait(*this);
    for (MVXCellViewController *controller : selectedCells())
        controller->geometry().translateCellByDeltaWithinRect(delta, constraining);
}

MVXPageCells::MarksWait::MarksWait(MVXPageCells &cells) : _cells(&cells)
{
    ++cells._marksWaits;
}

MVXPageCells::MarksWait::~MarksWait()
{
    if (!_cells || --_cells->_marksWaits > 0)
        return;
    if (std::exchange(_cells->_cellsChangedWhileMarksWait, false))
        _cells->_inputs.cropMarksFollow();
    if (std::exchange(_cells->_viewMovedWhileMarksWait, false))
        _cells->cellViewFrameChanged();
}

void MVXPageCells::cropMarksFollowCells()
{
    if (_marksWaits > 0)
        _cellsChangedWhileMarksWait = true;
    else
        _inputs.cropMarksFollow();
}

// --- The batch of cell edits

void MVXPageCells::beginUpdatingCells()
{
    if (_isUpdatingPage)
        return;
    _changedCells.emplace();
    for (MVXCellViewController *controller : selectedCells()) {
        controller->editBeginning();
        ++_editingCount;
        _batchChangedPage = true;
    }
}

void MVXPageCells::cellViewFrameChanged()
{
    _lowestCellView.reset();
    // While the mouse or the keys move cells, the crop marks and the cut
    // guides follow the views at once; outside a batch the model's change
    // brings them along.
    if (!_changedCells || _isUpdatingPage)
        return;
    _batchChangedPage = true;
    if (_marksWaits > 0) {
        _viewMovedWhileMarksWait = true;
        return;
    }
    _inputs.cropMarksFollow();
    _inputs.cutsFollow();
}

void MVXPageCells::cellViewFollowedCell()
{
    _lowestCellView.reset();
    followModelOrderSoon();
}

void MVXPageCells::followModelOrderSoon()
{
    // An undo or redo restores each cell's z on its own, and a page's cells
    // come one announcement at a time (Duplicate of thousands of cells): the
    // page takes the model's order once, after they all have.
    if (std::exchange(_modelOrderPending, true))
        return;
    environment().scheduler->later(QStringLiteral("MVXPageCells.followModelOrder.%1").arg(quintptr(this)), 0, this,
                                   [this] {
                                       _modelOrderPending = false;
                                       followModelOrder();
                                   });
}

void MVXPageCells::updateCell(MVXCellViewController *controller)
{
    if (!_isUpdatingPage && _changedCells) {
        _changedCells->insert(controller);
        _batchChangedPage = true;
    }
}

void MVXPageCells::endUpdatingCells()
{
    if (_isUpdatingPage)
        return;
    _isUpdatingPage = true;
    const bool written = _changedCells && !_changedCells->isEmpty();
    // Every cell whose edit began ends it, selected or not by now: one
    // deselected while a key was held would otherwise draw as edited (no
    // soft proof) until its next edit.
    const bool editsEnd = std::exchange(_editingCount, 0) > 0;
    if (written || editsEnd) {
        // In z order, so that equal runs write alike; a cell's z is its place
        // in it (asked of each cell, the order would be searched per cell).
        // Each cell is written and ends its edit in one visit: on a large
        // page a second pass would find the first cells out of the caches.
        const QList<MVXCellViewController *> &order = _controllers.inZOrder();
        for (qsizetype z = 0; z < order.size(); ++z) {
            MVXCellViewController *controller = order[z];
            if (written && _changedCells->contains(controller))
                controller->updateCellContentsAtZIndex(z);
            else if (written)
                // Cells numbered otherwise (a layout counts from 1) would
                // tie with the ones written, and stack by their position.
                controller->updateZIndex(z);
            if (editsEnd && controller->isEditing())
                controller->editEnded();
        }
    }
    _changedCells.reset();
    // A batch over one cell would lay out the guides and marks of every
    // page of the document otherwise.
    const bool changed = std::exchange(_batchChangedPage, false);
    if (changed)
        _inputs.cutsFollow();
    _isUpdatingPage = false;
    if (changed)
        _inputs.cropMarksFollow();
}

// --- The cells as their views show them

QList<MVXCellOutline> MVXPageCells::outlines() const
{
    QList<MVXCellOutline> outlines;
    if (!_page)
        return outlines;
    // Cells lie in the clip view, which reaches into a borderless overhang
    // while keeping its coordinates: on the page view they move with it.
    const MVXCanvasNode *clipView = _inputs.clipView();
    const QPointF clipOffset = clipView ? clipView->frameOrigin() - clipView->boundsOrigin() : QPointF();
    outlines.reserve(_controllers.inZOrder().size());
    // The container's frame holds the border and the handle margin.
    for (const MVXCellViewController *controller : _controllers.inZOrder()) {
        if (const MVXCellContainerView *view = controller->view())
            outlines << MVXCellOutline{view->frame().translated(clipOffset), view->rotation()};
    }
    return outlines;
}

double MVXPageCells::neededHeightOfCellViews() const
{
    if (!_page)
        return 0.0;
    // A roll asks every page at each event of a drag: the views of a page
    // none of whose cells changed are not read again.
    if (!_lowestCellView)
        _lowestCellView = lowestCellView();
    return _lowestCellView ? *_lowestCellView + _page->printingMargins().bottom : _page->neededHeight();
}

std::optional<double> MVXPageCells::lowestCellView() const
{
    std::optional<double> lowest;
    for (const MVXCellViewController *controller : _controllers.inZOrder()) {
        const MVXCellContainerView *view = controller->view();
        if (!view)
            continue;
        const QRectF outline = MVXRectTools::boundingRectForRectRotatedByDegrees(
            view->borderedFrameForRect(view->contentFrame()), view->rotation());
        lowest = std::max(lowest.value_or(0.0), outline.bottom());
    }
    return lowest;
}

// --- Where the cells lie on the page view

QRectF MVXPageCells::frameForRect(const QRectF &rect) const
{
    const QRectF frame = frameForRectNonIntegral(rect);
    return QRectF(std::floor(frame.x()), std::floor(frame.y()), std::floor(frame.width()),
                  std::floor(frame.height()));
}

QRectF MVXPageCells::frameForRectNonIntegral(const QRectF &rect) const
{
    return rect.translated(_inputs.paperOrigin);
}

QRectF MVXPageCells::rectForFrame(const QRectF &frame) const
{
    return frame.translated(-_inputs.paperOrigin);
}

QRectF MVXPageCells::getConstrainingRect() const
{
    return _page ? frameForRectNonIntegral(_page->getConstrainingRect()) : QRectF();
}

bool MVXPageCells::transformable() const
{
    const MVXSection *section = _page ? _page->section() : nullptr;
    const MVXLayout *layout = section ? section->layout() : nullptr;
    return layout && layout->isFreeLayout();
}

const MVXCanvasEnvironment &MVXPageCells::environment() const
{
    return _inputs.canvas->environment();
}

// --- The page's commands

void MVXPageCells::hideSelectedCells()
{
    const QList<MVXImage *> images = selectedImages();
    if (images.isEmpty() || !_document)
        return;
    // The document's refresh belongs to the same step.
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page.data()));
    for (MVXImage *image : images)
        image->setIsHidden(true);
    MVXModelUndo::setActionName(_page.data(), "Hide Images");
    environment().notificationCenter->post(MVXDocumentRedrawNotification, _document);
}
