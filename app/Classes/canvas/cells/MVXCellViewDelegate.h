#pragma once

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

class MVXCellCanvas;
class MVXCellViewController;

// What a cell view controller and its views ask of the page they are on (its
// cells, MVXPageCells): the page's coordinates, the page's list of cell
// controllers, and the canvas the page is on (MVXCellCanvas). Not owned. GUI
// thread only.
class MVXCellViewDelegate
{
public:
    virtual ~MVXCellViewDelegate() = default;

    // The canvas the page is on, as the page's cells see it; lives as long as the page.
    virtual MVXCellCanvas &canvas() = 0;
    // Editing aids are drawn (not while printing or making a preview).
    virtual bool shouldShowCellDecorations() const = 0;

    // Page rectangle → exact view rectangle, and back.
    virtual QRectF frameForRectNonIntegral(const QRectF &rect) const = 0;
    virtual QRectF rectForFrame(const QRectF &frame) const = 0;
    // Where cells may go, view coordinates.
    virtual QRectF getConstrainingRect() const = 0;
    // The page's layout places cells freely.
    virtual bool transformable() const = 0;

    // --- The page's cell controllers
    // The controller leaves the page's list (its view stays where it is).
    virtual void removeCell(MVXCellViewController *controller) = 0;
    // The controller was selected or deselected (isSelected() tells which).
    virtual void cellSelectionChanged(const MVXCellViewController *controller) = 0;
    // The controller's view changed: it writes its cell when the batch closes.
    virtual void updateCell(MVXCellViewController *controller) = 0;
    // A view of the page's cells moved, turned or changed size (told by its
    // controller, on the page's list or not).
    virtual void cellViewFrameChanged() = 0;
    // A view of the page's cells took its cell's frame, rotation or border
    // from the model (not an edit, so not told by cellViewFrameChanged()).
    virtual void cellViewFollowedCell() = 0;
    // Index in the back-to-front order; 0 for a controller not on the page.
    virtual qsizetype cellZIndex(const MVXCellViewController *controller) const = 0;
    // At the front (back) of the page's stack.
    virtual bool isInFront(const MVXCellViewController *controller) const = 0;
    virtual bool isInBack(const MVXCellViewController *controller) const = 0;
    // Moves the page's selected cells, each kept where cells may go.
    virtual void translateSelectedCellContainerViewsByDelta(const QSizeF &delta) = 0;
};
