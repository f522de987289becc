#pragma once

#include "canvas/MVXPageCells.h"
#include "editing/MVXSelectionOperations.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <deque>
#include <functional>

class MVXCell;
class MVXCellBorderSettings;
class MVXCellViewController;
class MVXImage;
class MVXMainDocumentViewController;
class MVXPageViewController;

// The operations on the selected cells of one canvas, reached directly by
// the canvas's commands, its keys, cell views, tools and palettes: selecting
// (all, a page's, a range), the edits of the cells' geometry and pictures in
// batches of cell edits across all pages, the stacking order, centring,
// duplicating and removing the selected cells' pictures. It reads the
// selection (MVXCanvasSelection) and reaches the cells through their page
// controllers. Owned by the canvas, which outlives it. GUI thread only.
class MVXCellOperations final : public QObject, public MVXSelectionOperations
{
    Q_OBJECT

public:
    explicit MVXCellOperations(MVXMainDocumentViewController &canvas);
    ~MVXCellOperations() override;

    // Whether `cell` can be moved by the user: a cell of a free layout
    // showing no placeholder picture. Constant time.
    static bool isMovable(const MVXCell &cell);

    // The selected cells' controllers, each once, in page order.
    QList<MVXCellViewController *> selectedCells() const;

    // Every cell of every page, or of the current page only; one change of the selection.
    void selectAll(bool currentPageOnly = false);

    // --- MVXSelectionOperations
    void beginGlobalUpdatingCells() override;
    void endGlobalUpdatingCells() override;
    void deselectAll() override;
    void selectCellsUpToCell(MVXCell *target) override;
    void moveSelectedCellsByDelta(const QSizeF &delta) override;
    void beginUpdatingAndMoveSelectedCellsByDelta(const QSizeF &delta) override;
    void moveSelectedCellContentsByDelta(const QSizeF &delta) override;
    void rotateSelectedCells(double degrees) override;
    void rotateSelectedCellContents(double degrees) override;
    void resizeSelectedCellsProportionalPosition(const QSizeF &delta, bool proportional, qint32 position) override;
    void resizeSelectedCells(const QSizeF &size) override;
    void resizeSelectedCellsAndContentToScale(double scale) override;
    void resizeSelectedCellContents(double scale) override;
    void resizeSelectedCellsToPredefinedSize(int tag) override;
    void flipSelectedCellContentsHorizontally() override;
    void flipSelectedCellContentsVertically() override;
    void setBorderForSelectedCells(const MVXCellBorderSettings &settings) override;

    // --- More edits of the selected cells, in a batch of cell edits
    // `operation` on each selected cell once and, with `pack`, on the cells
    // showing the same images, with the factor their width bears to the
    // selected cell's.
    using CellOperation = std::function<void(MVXCellViewController &, double factor)>;
    void performOnSelectedCellsDoOnPack(const CellOperation &operation, bool pack);
    // `operation` on every cell of every page with the factor 1.
    void performOnAllCells(const CellOperation &operation);
    void resizeSelectedCellsByDelta(const QSizeF &delta);
    void setSelectedCellContentRects(const QRectF &rect) override;
    // Centring and restacking reach only cells of free layouts.
    void centerSelectedCells();
    void cellsToFront();
    void cellsToBackground();
    void cellsMoveBack();
    void cellsMoveForward();

    // --- The selected cells' pictures
    // The images of the selected cells, each once, in page order.
    QList<MVXImage *> imagesToDelete() const;
    // Asks the document to remove the selected cells' images.
    void deleteAllSelectedCells();
    void duplicateSelectedCells();

private:
    // Runs `operation` on every page controller, in page order.
    void forEachPage(const std::function<void(MVXPageViewController &)> &operation) const;
    // For an edit of cells on any page: every page's crop marks and cut
    // guides follow once, when the answer goes.
    std::deque<MVXPageCells::MarksWait> marksWaitOnEveryPage() const;

    MVXMainDocumentViewController &_canvas;
};
