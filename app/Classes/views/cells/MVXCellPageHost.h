#pragma once

#include <QRectF>
#include <QSizeF>

class MVXSelectionOperations;

// What the views of one cell and the cell tools ask of the page the cell is
// on: whether editing aids show, the page's coordinates, where cells may go,
// and the canvas's selected cells with their operations. The cell's host
// (MVXCellViewHost::page()) gives it; the views never see the page's
// controller. Lengths are page points unless a name says frame (the page
// view's coordinates). GUI thread only.
class MVXCellPageHost
{
public:
    virtual ~MVXCellPageHost() = default;

    // Editing aids are drawn (not while printing or making a preview).
    virtual bool shouldShowCellDecorations() const = 0;
    virtual bool shouldShowLayoutRects() const = 0;
    // Page rectangle → exact view rectangle, and back.
    virtual QRectF frameForRectNonIntegral(const QRectF &rect) const = 0;
    virtual QRectF rectForFrame(const QRectF &frame) const = 0;
    // Where cells may go on the page, view coordinates.
    virtual QRectF constrainingFrame() const = 0;
    // How many cells are selected on the canvas.
    virtual qsizetype selectedCellCount() const = 0;
    // The operations on the selected cells of all pages.
    virtual MVXSelectionOperations &operations() = 0;
    // Moves the page's selected cells' views, each kept where cells may go.
    virtual void translateSelectedCellViewsByDelta(const QSizeF &delta) = 0;
};
