/*
 * Keeps the scroll view's rulers on the current page's paper and its markers around one clicked
 * cell. A click reported by the selection marks that cell's controller, and a selection change
 * drops the mark once the cell is no longer selected. Moves of the marked view, scrolling and
 * zooming leave the mark alone and only place the markers again. These paths meet in
 * updateMarkers(), which works out the rectangle afresh, so no marker position is stored.
 */
#include "canvas/MVXCanvasRulers.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "editing/MVXCanvasSelection.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"

#include <utility>

MVXCanvasRulers::MVXCanvasRulers(Inputs inputs) : _inputs(std::move(inputs)), _scrollView(_inputs.scrollView)
{
    connect(_inputs.selection, &MVXCanvasSelection::cellClicked, this, &MVXCanvasRulers::cellClicked);
    connect(_inputs.selection, &MVXCanvasSelection::changed, this, &MVXCanvasRulers::selectionChanged);
    // Markers are placed in the viewport: they follow scrolling and zooming.
    if (_scrollView)
        connect(_scrollView, &MVXDocumentScrollView::contentBoundsChanged, this, &MVXCanvasRulers::updateMarkers);
}

MVXCellViewController *MVXCanvasRulers::markedCell() const
{
    return _markedCell;
}

bool MVXCanvasRulers::isVisible() const
{
    return _scrollView && _scrollView->rulersVisible();
}

void MVXCanvasRulers::setVisible(bool visible)
{
    // An unchanged state stops here, so roomChanged() runs only when the rulers really appear or
    // go.
    if (!_scrollView || visible == isVisible())
        return;
    _scrollView->setRulersVisible(visible);
    _inputs.roomChanged();
}

void MVXCanvasRulers::update()
{
    const MVXPageViewController *controller = _inputs.currentPage();
    if (!controller || !_scrollView)
        return;
    QRectF paper = _inputs.arrangement->frameForPage(controller);
    // A frame 500 high with a roll edge of 12 gives the rulers 488.
    paper.setHeight(paper.height() - controller->rollEdgeHeight());
    _scrollView->updateRulers(paper);
    updateMarkers();
}

void MVXCanvasRulers::cellClicked(MVXCell *cell)
{
    if (MVXCellViewController *controller = _inputs.controllerForCell(cell)) {
        mark(controller);
        updateMarkers();
    }
}

void MVXCanvasRulers::selectionChanged()
{
    if (_markedCell && !_markedCell->isSelected()) {
        mark(nullptr);
        updateMarkers();
    }
}

void MVXCanvasRulers::mark(MVXCellViewController *controller)
{
    // Without this the view marked before would go on emitting markedCellMoved(). Disconnecting an
    // empty connection does nothing.
    disconnect(_markedCellConnection);
    _markedCell = controller;
    if (controller && controller->view())
        _markedCellConnection = connect(controller->view(), &MVXCanvasNode::frameChanged, this, [this] {
            updateMarkers();
            emit markedCellMoved();
        });
}

void MVXCanvasRulers::updateMarkers()
{
    if (!_scrollView)
        return;
    const MVXCellContainerView *view = _markedCell ? _markedCell->view() : nullptr;
    const QGraphicsItem *superview = view ? view->parentItem() : nullptr;
    if (!superview) {
        _scrollView->clearMarkers();
        return;
    }
    const QRectF scene = superview->mapRectToScene(_markedCell->superviewFrame());
    const QRectF viewport = _scrollView->viewportTransform().mapRect(scene);
    // The viewport's offset inside the scroll view is added last: with the viewport at (20, 20), a
    // cell at (100, 50) gets its markers at (120, 70).
    _scrollView->updateMarkers(viewport.translated(_scrollView->viewport()->geometry().topLeft()));
}
