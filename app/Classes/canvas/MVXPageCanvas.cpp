/*
 * Hands the questions and commands of a page's cells on to the canvas, keeping nothing but the
 * inputs it was built with. Alignment calls that depend on the page get pageOnCanvas added,
 * because a cell names only itself while the canvas answers per page. Adding, deleting and
 * activating a page go to the two callbacks instead. The canvas pointer and the callbacks are used
 * without a check, so all of them must be set at construction.
 */
#include "canvas/MVXPageCanvas.h"

#include "canvas/MVXCellAlignment.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/cells/MVXCellViewController.h"

#include <utility>

MVXPageCanvas::MVXPageCanvas(Inputs inputs) : _inputs(std::move(inputs))
{
}

const MVXCanvasEnvironment &MVXPageCanvas::environment() const
{
    return _inputs.canvas->environment();
}

bool MVXPageCanvas::shouldShowLayoutRects() const
{
    return _inputs.canvas->shouldShowLayoutRects();
}

MVXCanvasSelection &MVXPageCanvas::selection()
{
    return _inputs.canvas->selection();
}

MVXSelectionOperations &MVXPageCanvas::operations()
{
    return _inputs.canvas->operations();
}

QList<MVXCellViewController *> MVXPageCanvas::getAllSelectedCells() const
{
    return _inputs.canvas->getAllSelectedCells();
}

void MVXPageCanvas::cellStartsMoving(MVXCellViewController *controller)
{
    _inputs.canvas->alignment().cellStartsMovingOnPage(controller, _inputs.pageOnCanvas);
}

// Needs no page: the canvas ends the alignment as a whole.
void MVXPageCanvas::cellStoppedMoving(MVXCellViewController *controller)
{
    _inputs.canvas->alignment().cellStoppedMoving(controller);
}

QRectF MVXPageCanvas::cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                                     bool enableAlignment)
{
    return _inputs.canvas->alignment().cellMovedToRectOnPageEnableAlignment(controller, rect, _inputs.pageOnCanvas,
                                                                enableAlignment);
}

QRectF MVXPageCanvas::cellResizedToRectEnableAlignmentResizePositionDoProportional(MVXCellViewController *controller,
                                                                                   const QRectF &rect,
                                                                                   bool enableAlignment,
                                                                                   qint32 position, bool proportional)
{
    return _inputs.canvas->alignment().cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
        controller, rect, _inputs.pageOnCanvas, enableAlignment, position, proportional);
}

// Without a controller, or while it has no view, the canvas gets a null view and aligns the point
// with no parent item.
QPointF MVXPageCanvas::alignPointFromCell(const QPointF &point, MVXCellViewController *controller)
{
    return _inputs.canvas->alignment().alignPointFromViewOnPage(point, controller ? controller->view() : nullptr,
                                                    _inputs.pageOnCanvas);
}

// Calling an empty std::function throws std::bad_function_call, here as in activatePage.
bool MVXPageCanvas::canAddOrDeletePage() const
{
    return _inputs.canAddOrDeletePage();
}

void MVXPageCanvas::activatePage()
{
    _inputs.activatePage();
}
