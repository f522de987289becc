#pragma once

#include <QRectF>

class MVXCellViewController;
class MVXDocument;

// What the cell overlay asks of the canvas: where things are in the
// coordinates of the widget that holds the overlay's controls, and the
// operations on the selected cells (each inside a batch of cell edits that
// the overlay opens and closes). Not owned. GUI thread only.
class MVXCellManipulationDelegate
{
public:
    virtual ~MVXCellManipulationDelegate() = default;

    virtual MVXDocument *getDocument() const = 0;
    // The upright box around `cell`'s turned container, in the controls'
    // coordinates.
    virtual QRectF overlayRectForCell(const MVXCellViewController &cell) const = 0;
    // The visible part of the canvas in the controls' coordinates; the zero
    // rectangle when there is none.
    virtual QRectF currentVisibleOverlayRect() const = 0;

    virtual void beginGlobalUpdatingCells() = 0;
    virtual void endGlobalUpdatingCells() = 0;
    virtual void rotateSelectedCells(double degrees) = 0;
    virtual void rotateSelectedCellContents(double degrees) = 0;
    virtual void resizeSelectedCellsAndContentToScale(double scale) = 0;
    virtual void resizeSelectedCellContents(double scale) = 0;
    virtual void resizeSelectedCellsToPredefinedSize(int tag) = 0;
};
