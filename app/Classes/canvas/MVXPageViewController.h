#pragma once

#include "layout/geometry/MVXEdgeInsets.h"
#include "views/MVXPageViewDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

class MVXCanvasNode;
class MVXDocument;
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
// cells), and the margin shading over it. It converts between page
// coordinates (points from the paper's top-left, y down) and view
// coordinates (the page view's, paper at (72, 12)), draws the layout
// placeholders of its page, and answers the page view.
//
// Cells, cut marks and guides, drops and selection are added by later parts
// of the canvas onto this class.
//
// Owns its page view, which it deletes when it goes. GUI thread only.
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
    void loadView(MVXCanvasNode *parentNode);

    MVXPage *page() const;
    // Binds the controller to `page` (nullptr: none). The same page does nothing.
    void setPage(MVXPage *page);
    MVXPageView *pageView() const;
    MVXCanvasNode *clippingView() const;
    MVXMarginShadingView *marginShadingView() const;

    // --- Geometry
    // The page view's class insets with the torn-edge height added at the bottom on roll paper.
    MVXEdgeInsets edgeInsets() const;
    unsigned rollEdgeHeight() const;
    // The page's frame on the canvas grown by edgeInsets().
    QRectF frameToFitDocument() const;
    // Gives the page view frameToFitDocument() when it differs.
    void resizePageViewToFitDocument();
    // Page rectangle → view rectangle, each component floored.
    QRectF frameForRect(const QRectF &rect) const;
    QRectF frameForRectNonIntegral(const QRectF &rect) const;
    // View rectangle → page rectangle.
    QRectF rectForFrame(const QRectF &frame) const;
    // Where cells may go, view coordinates.
    QRectF getConstrainingRect() const;

    // --- Page state
    bool isBorderlessPrint() const;
    bool isGridLayout() const;
    bool canAddPageToDocument() const;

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

    // --- Pictures of the page
    // The paper with everything on it, drawn clean (no editing aids).
    QImage pageThumbnail();
    // Stores a JPEG preview of the page, at most maxPreviewSide pixels on its longer side.
    void saveThumbnail();
    static constexpr int maxPreviewSide = 2048;

    // --- MVXPageViewDelegate
    bool transformable() const override;
    bool allowsCustomCutmarks() const override;
    bool isRollWare() const override;
    bool hasGuideAtPoint(const QPointF &point) const override;
    bool allowsAutomaticCutting() const override;
    qsizetype documentPageCount() const override;
    QList<MVXLayoutPlaceholder> layoutCells() const override { return _layoutCells; }
    void addNewPage() override;
    void deletePage() override;
    void convertPageToTemplate() override;
    void cutPageAt(double position, bool manual) override;
    void deleteGuideAtPoint(const QPointF &point) override;
    void toggleManualGuideAtPoint(const QPointF &point) override;
    void deselectAllCellsInDocument() override;
    void activatePage() override;
    std::optional<bool> hideDecorationsAndGuides() override;
    void showDecorationsAndGuides(bool guidesWereHidden) override;

    bool hideDecorations() const { return _hideDecorations; }

private:
    void closingDocument();
    MVXLayout *layout() const;

    QPointer<MVXDocument> _document;
    QPointer<MVXPage> _page;
    MVXDocumentViewDelegate *_delegate = nullptr;
    QPointer<MVXPageView> _pageView;
    QPointer<MVXCanvasNode> _clippingView;
    QPointer<MVXMarginShadingView> _marginShadingView;
    QList<MVXLayoutPlaceholder> _layoutCells;
    bool _hideDecorations = false;
};
