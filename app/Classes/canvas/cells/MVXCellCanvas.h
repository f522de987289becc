#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class MVXCanvasSelection;
class MVXCellViewController;
class MVXSelectionOperations;
struct MVXCanvasEnvironment;

// What a cell controller and its tools ask of the canvas its page is on: the
// canvas's services, its selection and the operations on the selected cells
// of all pages, the alignment of a single cell the mouse moves on the page,
// and the commands of that page. The page's cells give it
// (MVXCellViewDelegate::canvas()); it outlives their cell controllers.
// Lengths are in the page view's coordinates. GUI thread only.
class MVXCellCanvas
{
public:
    virtual ~MVXCellCanvas() = default;

    virtual const MVXCanvasEnvironment &environment() const = 0;
    // Placeholders of the layout are drawn (on empty places of the pages).
    virtual bool shouldShowLayoutRects() const = 0;

    // --- The canvas's selection, which the cells report to, and the
    // operations on the selected cells of all pages
    virtual MVXCanvasSelection &selection() = 0;
    virtual MVXSelectionOperations &operations() = 0;
    // Every selected cell's controller on the canvas, each once, in page order.
    virtual QList<MVXCellViewController *> getAllSelectedCells() const = 0;

    // --- A single cell moved or resized by the mouse on the page snaps to
    // the alignment lines; without alignment a rectangle comes back as proposed.
    virtual void cellStartsMoving(MVXCellViewController *controller) = 0;
    virtual void cellStoppedMoving(MVXCellViewController *controller) = 0;
    virtual QRectF cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                                  bool enableAlignment) = 0;
    virtual QRectF cellResizedToRectEnableAlignmentResizePositionDoProportional(MVXCellViewController *controller,
                                                                               const QRectF &rect,
                                                                               bool enableAlignment,
                                                                               qint32 position,
                                                                               bool proportional) = 0;
    // `point` (coordinates of the cell view's parent) snapped to the page's alignment lines.
    virtual QPointF alignPointFromCell(const QPointF &point, MVXCellViewController *controller) = 0;

    // --- The page's commands
    // Pages can be added to and deleted from the document here.
    virtual bool canAddOrDeletePage() const = 0;
    // Announces the page as the current page, which the page commands act on.
    virtual void activatePage() = 0;
};
