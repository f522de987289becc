#pragma once

#include "canvas/MVXPageCanvas.h"
#include "canvas/MVXPageCellControllers.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "scene/MVXCellOutline.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QVariantMap>

#include <functional>
#include <optional>

class MVXCanvasNode;
class MVXCell;
class MVXDocument;
class MVXDocumentViewDelegate;
class MVXImage;
class MVXImageView;
class MVXPage;
class MVXPageViewController;

// The cells of one page on the canvas: one cell view controller per cell of
// the page, in z order (index 0 at the back), with their container views in
// the page's clip view, and what the cell controllers ask of the page (it is
// their delegate; what they ask of the canvas, canvas(), is a part of its own).
//
// It brackets the edits of cells in batches: between beginUpdatingCells()
// and endUpdatingCells() it records the cell controllers whose views changed
// and has each write its cell once when the batch closes. Where the canvas
// lets them wait (MVXDocumentViewDelegate::pageCellsMayWait), the cell
// controllers of a page newly set are made when the canvas comes near the
// page, anything asks for them or the page gains or loses cells (load()):
// until then the page shows no cells, none is selected, and what it answers
// of its cells comes from the model.
//
// It reads the page from the model; the canvas, the clip view, where the
// paper lies in the page view and the page's commands come from the inputs
// given at construction, and it tells the page's crop marks and cut guides
// when the cells' views moved through them. Owned by the page's controller.
// GUI thread only.
class MVXPageCells final : public QObject, public MVXCellViewDelegate
{
    Q_OBJECT

public:
    struct Inputs
    {
        // The canvas the page is on: its services, selection and settings,
        // and the alignment of a moving cell. Outlives the cells.
        MVXDocumentViewDelegate *canvas = nullptr;
        // The page's controller as the canvas knows it: only named to the
        // canvas, which answers per page.
        MVXPageViewController *pageOnCanvas = nullptr;
        // The paper view the cells' views go into; nullptr before it is made.
        std::function<MVXCanvasNode *()> clipView;
        // Where the paper's top-left corner lies in the page view: fixed, a
        // roll's edge only grows the view below the paper.
        QPointF paperOrigin;
        // The cells' views changed: the crop marks, or the cut guides, follow them.
        std::function<void()> cropMarksFollow;
        std::function<void()> cutsFollow;
        // The page's commands: pages can be added and deleted here, the
        // page becomes the current one.
        std::function<bool()> canAddOrDeletePage;
        std::function<void()> activatePage;
    };

    // `document` may go first (hiding pictures then does nothing).
    MVXPageCells(MVXDocument *document, Inputs inputs);
    ~MVXPageCells() override;

    // Drops the controllers of the page shown before and takes the cells of
    // `page` (nullptr: none), or lets them wait where the canvas allows.
    void setPage(MVXPage *page);
    // Deselects and deletes every controller now, those let go too.
    void clear();

    // --- The cell controllers, back to front, made first when they wait
    QList<MVXCellViewController *> controllers() const { return loaded().inZOrder(); }
    // nullptr when no cell controller of the page shows `cell`.
    MVXCellViewController *controllerForCell(const MVXCell *cell) const;
    // Reading order: by the cell's y, then x.
    QList<MVXCellViewController *> inReadingOrder() const;
    // The page has cells, whether or not their controllers are made.
    bool hasCells() const;
    qsizetype numberOfImageCells() const;
    // The controllers wait to be made.
    bool waiting() const { return _waiting; }
    // Rebuilds the controllers from the page's cells, or lets them wait
    // where the canvas allows.
    void refresh();
    // The controllers are made now when they were waiting.
    void load();
    // Cells added to or removed from the page (its cells-changed notification).
    void updateContainedCells(const QVariantMap &userInfo);

    // --- Selection on the page (cells still waiting are none of them selected)
    QList<MVXCellViewController *> selectedCells() const;
    qsizetype numberOfSelectedCells() const;
    void selectAllCells();
    void deselectAll();
    // Cells the rectangle (page coordinates) touches become selected, the
    // others deselected.
    void selectCellsWithRect(const QRectF &rect);
    // The selected cell nearest to `point` (page coordinates) by
    // nearestRectToPoint, when nearer than `distance`, which is then lowered;
    // nullptr otherwise.
    MVXCellViewController *selectedCellNearestToDistance(const QPointF &point, double &distance) const;
    // Of `cellRects` (page coordinates), the index of the one nearest to
    // `point` when it is nearer than `distance`, which is then lowered to it;
    // nullopt otherwise, `distance` unchanged. A rectangle holding the point
    // is at 0; else the distance is measured to its nearest edge lines (a
    // point beside a cell is still as far as its nearer vertical edge line).
    // The first of equal distances wins.
    static std::optional<qsizetype> nearestRectToPoint(const QList<QRectF> &cellRects, const QPointF &point,
                                                       double &distance);
    // The distinct pictures of the selected cells.
    QList<MVXImage *> selectedImages() const;
    // The pictures of `cells`, each once, in their order.
    static QList<MVXImage *> distinctImages(const QList<MVXCellViewController *> &cells);

    // --- Z order: restack the selected cells of a free page; a page its layout fills keeps its order
    void selectedCellsToForeground();
    void selectedCellsToBackground();
    void selectedCellsMoveStepBack();
    void selectedCellsMoveStepForward();

    // --- The batch of cell edits
    void beginUpdatingCells();
    void endUpdatingCells();
    // A batch is open and not being written: the page's crop marks and cut
    // guides follow its cells' views at once whenever one moves.
    bool marksFollowCellViews() const { return _changedCells && !_isUpdatingPage; }
    // While one lives, the cells' views that move in a batch, and cells the
    // page gains or loses, only note it: the crop marks and cut guides, which
    // measure every cell of the page, follow once when the last one ends. For
    // edits of many cells at once; the page may go first.
    class MarksWait
    {
    public:
        explicit MarksWait(MVXPageCells &cells);
        ~MarksWait();
        MarksWait(const MarksWait &) = delete;
        MarksWait &operator=(const MarksWait &) = delete;

    private:
        QPointer<MVXPageCells> _cells;
    };

    // --- The cells as their views show them, also while the mouse moves them
    // On the page view: their container views' frames, the bordered cells
    // with the handle margin around them.
    QList<MVXCellOutline> outlines() const;
    // The height the page needs for its cells, with the bottom printing
    // margin; the model's answer while no cell has a view. The views are
    // measured once and again only after one of them changed or the page
    // gained or lost one.
    double neededHeightOfCellViews() const;
    // The picture views of the cells, made first when they wait.
    QList<const MVXImageView *> pictureViews() const;

    // Editing aids are drawn on the cells (not while printing or making a preview).
    void setDecorationsShown(bool shown) { _decorationsShown = shown; }

    // Marks the distinct images of the selected cells hidden (one undo step)
    // and has the document redraw; nothing without such an image.
    void hideSelectedCells();

    // --- Where the cells lie on the page view
    // Page rectangle → view rectangle, floored.
    QRectF frameForRect(const QRectF &rect) const;

    // --- MVXCellViewDelegate
    MVXCellCanvas &canvas() override { return _canvas; }
    bool shouldShowCellDecorations() const override { return _decorationsShown; }
    QRectF frameForRectNonIntegral(const QRectF &rect) const override;
    QRectF rectForFrame(const QRectF &frame) const override;
    QRectF getConstrainingRect() const override;
    bool transformable() const override;
    void removeCell(MVXCellViewController *controller) override;
    void cellSelectionChanged(const MVXCellViewController *controller) override;
    void updateCell(MVXCellViewController *controller) override;
    void cellViewFrameChanged() override;
    void cellViewFollowedCell() override;
    qsizetype cellZIndex(const MVXCellViewController *controller) const override;
    bool isInFront(const MVXCellViewController *controller) const override;
    bool isInBack(const MVXCellViewController *controller) const override;
    // Moves the selected cells, each kept inside the page's constraining rectangle.
    void translateSelectedCellContainerViewsByDelta(const QSizeF &delta) override;

private:
    // The controllers, made first when they were waiting.
    const MVXPageCellControllers &loaded() const;
    MVXCellViewController *makeCellViewController(MVXCell *cell);
    // Takes the controllers out of the list, their views out of the clip
    // view, and deletes them once control returns to the event loop.
    void dropCellViewControllers(const QList<MVXCellViewController *> &controllers);
    void observePage();
    // The page gained or lost cells: its crop marks follow, or note it while marks wait.
    void cropMarksFollowCells();
    const MVXCanvasEnvironment &environment() const;
    MVXCanvasSelection &selection() { return _canvas.selection(); }
    // Stacks the views in list order and records every controller as changed.
    void updateCellHierarchy();
    // Outside a batch, the controllers and their views take the model's z
    // order (MVXPage::sortedCells) where it differs from theirs.
    void followModelOrder();
    // followModelOrder() on the canvas scheduler's next pass, once.
    void followModelOrderSoon();
    // The lowest edge of the cells' views on the page, turned and bordered;
    // nullopt without views.
    std::optional<double> lowestCellView() const;

    QPointer<MVXDocument> _document;
    Inputs _inputs;
    MVXPageCanvas _canvas;
    QPointer<MVXPage> _page;
    // Back to front.
    MVXPageCellControllers _controllers;
    // How many of them are selected: an edit of one cell asks every page for
    // its selected cells, and most pages answer at once.
    qsizetype _selectedCount = 0;
    // The page's cells have no controllers yet (load).
    bool _waiting = false;
    bool _decorationsShown = true;
    // Exists only while a batch of cell edits is open.
    std::optional<QSet<MVXCellViewController *>> _changedCells;
    // The controllers whose edit the open batch began (those selected when it opened).
    qsizetype _editingCount = 0;
    // Something on the page changed in the open batch: a cell was edited,
    // moved, came or went. The marks and guides of a page the batch left
    // alone stay as they are at its end.
    bool _batchChangedPage = false;
    bool _isUpdatingPage = false;
    // followModelOrder() is scheduled.
    bool _modelOrderPending = false;
    // MarksWait alive, and whether a view moved or cells came or went under them.
    int _marksWaits = 0;
    bool _viewMovedWhileMarksWait = false;
    bool _cellsChangedWhileMarksWait = false;
    // lowestCellView() as last measured; nullopt: to be measured again.
    mutable std::optional<double> _lowestCellView;
};
