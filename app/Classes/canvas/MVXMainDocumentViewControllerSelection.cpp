// The selection: the canvas listens to it, and the current cell and the cell nearest to a marquee's end.

#include "canvas/MVXMainDocumentViewController.h"

#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "editing/MVXCanvasSelection.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"

void MVXMainDocumentViewController::observeSelection()
{
    connect(_selection.get(), &MVXCanvasSelection::cellClicked, this, [this] { activateFirstResponder(); });
    connect(_selection.get(), &MVXCanvasSelection::changed, this, [this] { activateFirstResponder(); });
    // A roll page grows or shrinks at once with the clicked cell's view.
    connect(_rulers.get(), &MVXCanvasRulers::markedCellMoved, _roll.get(), &MVXCanvasRoll::markedCellMoved);
    if (!_document || !_scrollView)
        return;
    // A press in a ruler pulls out a manual alignment line.
    for (MVXRulerView *ruler : {_scrollView->horizontalRuler(), _scrollView->verticalRuler()})
        if (ruler)
            ruler->setClientView(_alignment.get());
}

void MVXMainDocumentViewController::selectNearestCellAt(const QPointF &point)
{
    double distance = 100000.0;
    MVXCellViewController *candidate = nullptr;
    for (const auto &controller : _pageViewControllers) {
        const MVXPageView *page = controller->pageView();
        if (!page)
            continue;
        const QPointF q =
            controller->cells().rectForFrame(QRectF(page->mapFromItem(_documentView, point), QSizeF(1, 1))).topLeft();
        if (MVXCellViewController *nearest = controller->cells().selectedCellNearestToDistance(q, distance))
            candidate = nearest;
    }
    // The overlay and the rulers follow the cell nearest to where the marquee ended.
    if (candidate && candidate->cell())
        _selection->select(candidate->cell(), true);
}

MVXCellViewController *MVXMainDocumentViewController::currentCell() const
{
    return controllerForCell(_selection->currentCell());
}

QList<MVXCellViewController *> MVXMainDocumentViewController::getAllSelectedCells() const
{
    return _operations->selectedCells();
}

