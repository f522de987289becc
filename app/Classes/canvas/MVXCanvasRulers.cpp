#include "canvas/MVXCanvasRulers.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "editing/MVXCanvasSelection.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"

MVXCanvasRulers::MVXCanvasRulers(MVXMainDocumentViewController &canvas) : _canvas(canvas)
{
    connect(&_canvas.selection(), &MVXCanvasSelection::cellClicked, this, &MVXCanvasRulers::cellClicked);
    connect(&_canvas.selection(), &MVXCanvasSelection::changed, this, &MVXCanvasRulers::selectionChanged);
    // Markers are placed in the viewport: they follow scrolling and zooming.
    if (MVXDocumentScrollView *scrollView = _canvas.documentScrollView())
        connect(scrollView, &MVXDocumentScrollView::contentBoundsChanged, this, &MVXCanvasRulers::updateMarkers);
}

MVXCellViewController *MVXCanvasRulers::markedCell() const
{
    return _markedCell;
}

bool MVXCanvasRulers::isVisible() const
{
    const MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    return scrollView && scrollView->rulersVisible();
}

void MVXCanvasRulers::setVisible(bool visible)
{
    MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!scrollView || visible == isVisible())
        return;
    scrollView->setRulersVisible(visible);
    _canvas.scrollFrameChanged();
}

void MVXCanvasRulers::update()
{
    const MVXPageViewController *controller = _canvas.currentPageViewController();
    MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!controller || !scrollView)
        return;
    QRectF paper = _canvas.arrangement().frameForPage(controller);
    paper.setHeight(paper.height() - controller->rollEdgeHeight());
    scrollView->updateRulers(paper);
    updateMarkers();
}

void MVXCanvasRulers::cellClicked(MVXCell *cell)
{
    if (MVXCellViewController *controller = _canvas.controllerForCell(cell)) {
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
    MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!scrollView)
        return;
    const MVXCellContainerView *view = _markedCell ? _markedCell->view() : nullptr;
    const QGraphicsItem *superview = view ? view->parentItem() : nullptr;
    if (!superview) {
        scrollView->clearMarkers();
        return;
    }
    const QRectF scene = superview->mapRectToScene(_markedCell->superviewFrame());
    const QRectF viewport = scrollView->viewportTransform().mapRect(scene);
    scrollView->updateMarkers(viewport.translated(scrollView->viewport()->geometry().topLeft()));
}
