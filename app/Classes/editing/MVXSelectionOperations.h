#pragma once

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

class MVXCell;
class MVXCellBorderSettings;

// What views, tools and palettes can do to the selected cells of a canvas,
// without knowing the canvas: change the selection, edit the cells'
// geometry, pictures and borders. Edits change the cells' views; a batch of
// cell edits, opened by
// beginGlobalUpdatingCells() and closed by endGlobalUpdatingCells(), writes
// every changed cell into the model as one undo step when it closes.
// Each edit reaches every selected cell once and the cells showing the same
// images, scaled by the width they bear to the selected cell's. Lengths are
// points, angles degrees. GUI thread only.
class MVXSelectionOperations
{
public:
    virtual ~MVXSelectionOperations() = default;

    virtual void beginGlobalUpdatingCells() = 0;
    virtual void endGlobalUpdatingCells() = 0;

    // Every cell of every page is deselected (one change of the selection).
    virtual void deselectAll() = 0;
    // Extends the selection from the cell clicked before `target` up to
    // `target`, in reading order across the pages.
    virtual void selectCellsUpToCell(MVXCell *target) = 0;

    // The cells move by `delta`, each kept inside its page; cells that may
    // not be moved by hand stay.
    virtual void moveSelectedCellsByDelta(const QSizeF &delta) = 0;
    // Opens a batch and moves the cells in it, as the two calls do.
    virtual void beginUpdatingAndMoveSelectedCellsByDelta(const QSizeF &delta)
    {
        beginGlobalUpdatingCells();
        moveSelectedCellsByDelta(delta);
    }
    // The pictures move inside their cells (y counts upwards).
    virtual void moveSelectedCellContentsByDelta(const QSizeF &delta) = 0;
    virtual void rotateSelectedCells(double degrees) = 0;
    virtual void rotateSelectedCellContents(double degrees) = 0;
    // Grows the cells by `delta` at the edges of `position` (MVXResizePosition
    // bits), with `proportional` keeping their proportions.
    virtual void resizeSelectedCellsProportionalPosition(const QSizeF &delta, bool proportional,
                                                         qint32 position) = 0;
    // The cells to `size`: a side above 50 points is taken, one above 0 becomes
    // 50, one of 0 or less stays as it is; each cell is fitted into its page.
    virtual void resizeSelectedCells(const QSizeF &size) = 0;
    // The cells and their pictures together, to the pictures' `scale`.
    virtual void resizeSelectedCellsAndContentToScale(double scale) = 0;
    virtual void resizeSelectedCellContents(double scale) = 0;
    // Places the pictures at `rect` inside their cells (relative to the cell).
    virtual void setSelectedCellContentRects(const QRectF &rect) = 0;
    // One of the preset print sizes (MVXCellUtils size tags).
    virtual void resizeSelectedCellsToPredefinedSize(int tag) = 0;
    virtual void flipSelectedCellContentsHorizontally() = 0;
    virtual void flipSelectedCellContentsVertically() = 0;
    // The selected cells' borders, written into the model at once.
    virtual void setBorderForSelectedCells(const MVXCellBorderSettings &settings) = 0;
};
