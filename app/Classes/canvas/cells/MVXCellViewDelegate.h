#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class MVXCanvasSelection;
class MVXCellViewController;
class MVXSelectionOperations;
struct MVXCanvasEnvironment;

// What a cell view controller and its views ask of the page they are on (its
// cells, MVXPageCells): the page's coordinates and cells, the alignment of
// a single moving cell, and the canvas's selection and its operations. Not
// owned. GUI thread only.
class MVXCellViewDelegate
{
public:
    virtual ~MVXCellViewDelegate() = default;

    virtual const MVXCanvasEnvironment &environment() const = 0;
    // Editing aids are drawn (not while printing or making a preview).
    virtual bool shouldShowCellDecorations() const = 0;
    virtual bool shouldShowLayoutRects() const = 0;

    // Page rectangle → view rectangle, floored and exact; and back.
    virtual QRectF frameForRect(const QRectF &rect) const = 0;
    virtual QRectF frameForRectNonIntegral(const QRectF &rect) const = 0;
    virtual QRectF rectForFrame(const QRectF &frame) const = 0;
    // Where cells may go, view coordinates.
    virtual QRectF getConstrainingRect() const = 0;
    // The page's layout places cells freely.
    virtual bool transformable() const = 0;

    // --- The canvas's selection, which the cells report to, and the
    // operations on the selected cells of all pages
    virtual MVXCanvasSelection &selection() = 0;
    virtual MVXSelectionOperations &operations() = 0;
    // Every selected cell's controller on the canvas, each once, in page order.
    virtual QList<MVXCellViewController *> getAllSelectedCells() const = 0;

    // --- The page's cell controllers
    // The controller leaves the page's list (its view stays where it is).
    virtual void removeCell(MVXCellViewController *controller) = 0;
    // The controller's view changed: it writes its cell when the batch closes.
    virtual void updateCell(MVXCellViewController *controller) = 0;
    // Index in the back-to-front order; 0 for a controller not on the page.
    virtual qsizetype cellZIndex(const MVXCellViewController *controller) const = 0;
    // At the front (back) of the page's stack.
    virtual bool isInFront(const MVXCellViewController *controller) const = 0;
    virtual bool isInBack(const MVXCellViewController *controller) const = 0;

    // --- Mouse gestures on cells
    // Moves the page's selected cells, each kept where cells may go.
    virtual void translateSelectedCellContainerViewsByDelta(const QSizeF &delta) = 0;
    // A single cell starts or stops moving with alignment snapping.
    virtual void cellStartsMoving(MVXCellViewController *controller) = 0;
    virtual void cellStoppedMoving(MVXCellViewController *controller) = 0;
    // The proposed rectangle (view coordinates) snapped to alignment lines when `enableAlignment`.
    virtual QRectF cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                                  bool enableAlignment) = 0;
    virtual QRectF cellResizedToRectEnableAlignmentResizePositionDoProportional(MVXCellViewController *controller,
                                                                               const QRectF &rect,
                                                                               bool enableAlignment,
                                                                               qint32 position,
                                                                               bool proportional) = 0;
    // `point` (coordinates of the cell view's parent) snapped to the page's alignment lines.
    virtual QPointF alignPointFromCell(const QPointF &point, MVXCellViewController *controller) = 0;
    // --- The page's commands for its selected cells and pages
    // Pages can be added to and deleted from the document here.
    virtual bool canAddOrDeletePage() const = 0;
    virtual qsizetype documentPageCount() const = 0;
    // Announces the page as the current page, which the page commands act on.
    virtual void activatePage() = 0;
    // Hides the pictures of the page's selected cells.
    virtual void hideSelectedCells() = 0;
};
