#pragma once

#include "canvas/MVXPageCells.h"
#include "canvas/MVXPageCutGuides.h"
#include "canvas/MVXPageGuideLines.h"
#include "canvas/MVXPagePreview.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "platform/store/Observation.h"
#include "views/MVXPageViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

class MVXCanvasNode;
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
// guides on top. It draws the layout placeholders of its page and answers
// the page view.
//
// Its cells (cells()) are an object of their own, which the cell view
// controllers report to; they convert between page coordinates (points from
// the paper's top-left, y down) and view coordinates (the page view's, paper
// at (72, 12)).
//
// On roll paper its cut guides (cuts()) show where the printer cuts.
//
// Its page view takes drops of files, links and cells (MVXPageDropTarget).
//
// Owns its page view and its cells, which it deletes when it goes. GUI thread only.
class MVXPageViewController : public QObject, public MVXPageViewDelegate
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

    // --- Page state
    bool isBorderlessPrint() const;
    bool isGridLayout() const;
    bool canAddPageToDocument() const;
    // The canvas allows adding and deleting pages at this page's index.
    bool canAddOrDeletePage() const;
    // The number of pages in the page's section.
    qsizetype documentPageCount() const;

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

    // --- Pictures of the page: a clean drawing and the preview stored at a save
    MVXPagePreview &preview() { return _preview; }
    const MVXPagePreview &preview() const { return _preview; }

    // --- MVXPageViewDelegate
    bool transformable() const override;
    bool allowsCustomCutmarks() const override;
    bool isRollWare() const override;
    bool hasGuideAtPoint(const QPointF &point) const override;
    bool allowsAutomaticCutting() const override;
    QList<MVXLayoutPlaceholder> layoutCells() const override { return _layoutCells; }
    QList<QAction *> pageCommands() override;
    void cutPageAt(double position, bool manual) override;
    void deleteGuideAtPoint(const QPointF &point) override;
    void toggleManualGuideAtPoint(const QPointF &point) override;
    void deselectAllCellsInDocument() override;
    void activatePage() override;
    std::optional<bool> hideDecorationsAndGuides() override;
    void showDecorationsAndGuides(bool guidesWereHidden) override;

    // --- The page's cells: their controllers, selection, z order and batch of edits
    MVXPageCells &cells() { return _cells; }
    const MVXPageCells &cells() const { return _cells; }

    // --- Manual alignment lines, stored as the page's guide lines
    MVXPageGuideLines &guideLines() { return _guideLines; }
    const MVXPageGuideLines &guideLines() const { return _guideLines; }

    // --- Cut guides, and what the print run reads of them
    MVXPageCutGuides &cuts() { return _cuts; }
    const MVXPageCutGuides &cuts() const { return _cuts; }
    // The guides show on roll paper only.
    void paperSourceDidChange();

private:
    void closingDocument();
    MVXLayout *layout() const;
    // The page view moved or changed size. A page that only moved (pages
    // above it on a roll grew) keeps its contents: nothing in it depends on
    // where it lies, and laying it out reads all of its cells.
    void pageViewFrameChanged();

    QPointer<MVXDocument> _document;
    QPointer<MVXPage> _page;
    MVXDocumentViewDelegate *_delegate = nullptr;
    QPointer<MVXPageView> _pageView;
    QPointer<MVXCanvasNode> _clippingView;
    QPointer<MVXMarginShadingView> _marginShadingView;
    QPointer<MVXCropMarksView> _cropMarksView;
    // The page view's size when its contents were last laid out.
    QSizeF _laidOutSize;
    QList<MVXLayoutPlaceholder> _layoutCells;
    MVXPageCells _cells;
    MVXPageCutGuides _cuts;
    MVXPageGuideLines _guideLines;
    MVXPagePreview _preview;
};
