#pragma once

#include "canvas/cells/MVXCellViewDelegate.h"
#include "canvas/MVXPageCutGuides.h"
#include "canvas/MVXPageGuideLines.h"
#include "canvas/MVXPagePreview.h"
#include "canvas/MVXPageCellControllers.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "platform/store/Observation.h"
#include "views/MVXPageViewDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>

#include <memory>
#include <optional>

class MVXAlignmentGuide;
class MVXAlignmentLine;
class MVXCanvasNode;
class MVXCell;
class MVXCellViewController;
class MVXImage;
class MVXImageView;
class MVXDocument;
class MVXCropMarksView;
class MVXDocumentViewDelegate;
class MVXLayout;
class MVXMarginShadingView;
class MVXPage;
class MVXPageView;

// The controller of one page on the canvas. The canvas controller makes one
// per page, keeps them in page order, reuses the one at an index when the
// pages are rebuilt (handing it another page) and is its delegate.
//
// It builds the page's node tree: the page view with, back to front, the clip
// view (the paper, whose coordinates equal the page view's, holding the
// cells) above the crop marks, the margin shading over it and the cut
// guides on top. It converts between page coordinates (points from the
// paper's top-left, y down) and view coordinates (the page view's, paper at
// (72, 12)), draws the layout placeholders of its page, and answers the page
// view.
//
// It keeps one cell view controller per cell of its page, in z order (index 0
// at the back), with their container views in the clip view, and brackets
// the edits of cells in batches: between beginUpdatingCells() and
// endUpdatingCells() it records the cell controllers whose views changed and
// has each write its cell once when the batch closes. Where the canvas lets
// them wait (MVXDocumentViewDelegate::pageCellsMayWait), the cell controllers
// of a page newly bound are made when the canvas comes near the page or
// anything asks for them or the page gains or loses cells (loadCells): until
// then the page shows no cells, none is selected, and what it answers of its
// cells comes from the model.
//
// On roll paper its cut guides (cuts()) show where the printer cuts.
//
// Its page view takes drops of files, links and cells (MVXPageDropTarget).
//
// Owns its page view and its cell controllers, which it deletes when it
// goes. GUI thread only.
class MVXPageViewController : public QObject, public MVXPageViewDelegate, public MVXCellViewDelegate
{
    Q_OBJECT

public:
    // `document` and `delegate` must outlive the controller (the document
    // until closingDocument).
    MVXPageViewController(MVXDocument *document, MVXDocumentViewDelegate *delegate);
    ~MVXPageViewController() override;

    // Makes the view tree below `parentNode`, once, after the delegate knows
    // the controller (the page's frame comes from it), before the first setPage.
    void makeViews(MVXCanvasNode *parentNode);

    MVXPage *page() const;
    // Binds the controller to `page` (nullptr: none). The same page does nothing.
    void setPage(MVXPage *page);
    MVXPageView *pageView() const;
    MVXCanvasNode *clippingView() const;
    MVXMarginShadingView *marginShadingView() const;
    MVXCropMarksView *cropMarksView() const;

    // --- Geometry
    // The page view's class insets with the torn-edge height added at the bottom on roll paper.
    MVXEdgeInsets edgeInsets() const;
    unsigned rollEdgeHeight() const;
    // The page's frame on the canvas grown by edgeInsets().
    QRectF frameToFitDocument() const;
    // Gives the page view frameToFitDocument() when it differs.
    void resizePageViewToFitDocument();
    // Page rectangle → view rectangle, each component floored.
    QRectF frameForRect(const QRectF &rect) const override;
    QRectF frameForRectNonIntegral(const QRectF &rect) const override;
    // View rectangle → page rectangle.
    QRectF rectForFrame(const QRectF &frame) const override;
    // Where cells may go, view coordinates.
    QRectF getConstrainingRect() const override;

    // --- Page state
    bool isBorderlessPrint() const;
    bool isGridLayout() const;
    bool canAddPageToDocument() const;
    // The height the page needs for its cells as their views show them (also
    // while the mouse moves one), with the bottom printing margin; the
    // model's answer for a page without cell views.
    double neededHeightOfCellViews() const;

    // --- Layout placeholders and the printable area
    // Placeholders of the layout's first page.
    QList<MVXLayoutPlaceholder> getLayoutCells() const;
    // Shows the placeholders when the canvas does and the page is not a pack
    // layout that already has cells; redraws the page.
    void updateShowLayoutRects();
    void initializeNonPrintableArea();
    // The page view's frame or the printing margins changed: the clip view
    // grows into a borderless overhang (keeping its bounds origin) and the
    // margin shading follows.
    void viewFrameChanged();

    // --- Crop marks
    // The crop marks follow the cells, the layout and the page's size.
    void refreshCropMarks();

    // --- Selection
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

    // --- Pictures of the page: a clean drawing and the preview stored at a save
    MVXPagePreview &preview() { return _preview; }
    const MVXPagePreview &preview() const { return _preview; }

    // --- MVXPageViewDelegate
    bool transformable() const override;
    bool allowsCustomCutmarks() const override;
    bool isRollWare() const override;
    bool hasGuideAtPoint(const QPointF &point) const override;
    bool allowsAutomaticCutting() const override;
    qsizetype documentPageCount() const override;
    QList<MVXLayoutPlaceholder> layoutCells() const override { return _layoutCells; }
    QList<QAction *> pageCommands() override;
    void cutPageAt(double position, bool manual) override;
    void deleteGuideAtPoint(const QPointF &point) override;
    void toggleManualGuideAtPoint(const QPointF &point) override;
    void deselectAllCellsInDocument() override;
    void activatePage() override;
    std::optional<bool> hideDecorationsAndGuides() override;
    void showDecorationsAndGuides(bool guidesWereHidden) override;

    bool hideDecorations() const { return _hideDecorations; }

    // --- Cell controllers, back to front
    QList<MVXCellViewController *> getCells() const { return cells().inZOrder(); }
    MVXCellViewController *controllerForCell(const MVXCell *cell) const;
    QList<MVXCellViewController *> selectedCells() const;
    qsizetype numberOfSelectedCells() const;
    void selectAllCells();
    void deselectAllCellContainerViewsOnPage();
    QList<MVXImage *> selectedImages() const;
    // Reading order: by the cell's y, then x.
    QList<MVXCellViewController *> sortedCellViewControllers() const;
    qsizetype numberOfImageCells() const;
    // Rebuilds the controllers from the page's cells, or lets them wait
    // until they are needed where the canvas allows.
    void refreshCells();
    // The cell controllers are made now when they were waiting.
    void loadCells();
    // The cell controllers wait to be made.
    bool cellsWaiting() const { return _cellsWaiting; }
    // Cells added to or removed from the page (its cells-changed notification).
    void updateContainedCells(const QVariantMap &userInfo);
    // The section shows file names and creation dates or not.
    void updateMetaInfos(const QVariantMap &userInfo);
    // Stacks the views in list order and records every controller as changed.
    void updateCellHierarchy();
    // Restack the selected cells of a free page; a page its layout fills keeps its order.
    void selectedCellsToForeground();
    void selectedCellsToBackground();
    void selectedCellsMoveStepBack();
    void selectedCellsMoveStepForward();
    void refreshCellContainerViews();
    // Moves the selected cells, each kept inside the page's constraining rectangle.
    void translateSelectedCellContainerViewsByDelta(const QSizeF &delta) override;
    void beginUpdatingCells();
    void endUpdatingCells();
    bool isUpdatingPage() const { return _isUpdatingPage; }

    // --- MVXCellViewDelegate
    const MVXCanvasEnvironment &environment() const override;
    bool shouldShowCellDecorations() const override { return !_hideDecorations; }
    bool shouldShowLayoutRects() const override;
    MVXCanvasSelection &selection() override;
    MVXSelectionOperations &operations() override;
    QList<MVXCellViewController *> getAllSelectedCells() const override;
    void removeCell(MVXCellViewController *controller) override;
    void updateCell(MVXCellViewController *controller) override;
    qsizetype cellZIndex(const MVXCellViewController *controller) const override;
    bool isInFront(const MVXCellViewController *controller) const override;
    bool isInBack(const MVXCellViewController *controller) const override;
    void cellStartsMoving(MVXCellViewController *controller) override;
    void cellStoppedMoving(MVXCellViewController *controller) override;
    QRectF cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                          bool enableAlignment) override;
    QRectF cellResizedToRectEnableAlignmentResizePositionDoProportional(MVXCellViewController *controller,
                                                                       const QRectF &rect, bool enableAlignment,
                                                                       qint32 position, bool proportional) override;
    QPointF alignPointFromCell(const QPointF &point, MVXCellViewController *controller) override;
    // --- Manual alignment lines, stored as the page's guide lines
    MVXPageGuideLines &guideLines() { return _guideLines; }
    const MVXPageGuideLines &guideLines() const { return _guideLines; }

    // The canvas allows adding and deleting pages at this page's index.
    bool canAddOrDeletePage() const override;
    // Marks the distinct images of the selected cells hidden (one undo step)
    // and has the document redraw; nothing without such an image.
    void hideSelectedCells() override;
    // --- Cut guides, and what the print run reads of them
    MVXPageCutGuides &cuts() { return _cuts; }
    const MVXPageCutGuides &cuts() const { return _cuts; }
    // The guides show on roll paper only.
    void paperSourceDidChange();

private:
    // The cell controllers, made first when they were waiting.
    const MVXPageCellControllers &cells() const;
    // The page has cells, whether or not their controllers are made.
    bool hasCells() const;
    // The picture views of the cells, made first when they were waiting.
    QList<const MVXImageView *> pictureViews() const;
    MVXCellViewController *makeCellViewController(MVXCell *cell);
    // Takes the controllers out of the list, their views out of the clip
    // view, and deletes them once control returns to the event loop.
    void dropCellViewControllers(const QList<MVXCellViewController *> &controllers);
    void observePage();
    void cellViewFrameChanged();

    void closingDocument();
    MVXLayout *layout() const;
    // The page's cells as they lie on the page view: their container views'
    // frames, the bordered cells with the handle margin around them.
    QList<MVXCellOutline> cellOutlines() const;

    QPointer<MVXDocument> _document;
    QPointer<MVXPage> _page;
    MVXDocumentViewDelegate *_delegate = nullptr;
    QPointer<MVXPageView> _pageView;
    QPointer<MVXCanvasNode> _clippingView;
    QPointer<MVXMarginShadingView> _marginShadingView;
    QPointer<MVXCropMarksView> _cropMarksView;
    QList<MVXLayoutPlaceholder> _layoutCells;
    bool _hideDecorations = false;
    // The page's cell controllers, back to front.
    MVXPageCellControllers _cells;
    // The page's cells have no controllers yet (loadCells).
    bool _cellsWaiting = false;
    // Exists only while a batch of cell edits is open.
    std::optional<QSet<MVXCellViewController *>> _changedCells;
    bool _isUpdatingPage = false;
    // The selected cells' views are being moved together: a view that moves
    // only notes it, and the marks and guides follow once all have moved.
    bool _movingSelectedViews = false;
    bool _selectedViewMoved = false;
    MVXPageCutGuides _cuts;
    MVXPageGuideLines _guideLines;
    MVXPagePreview _preview;
};
