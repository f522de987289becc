#include "canvas/MVXCanvasAlignment.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "layout/geometry/MVXRectTools.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"
#include "views/alignment/MVXAlignmentGuide.h"
#include "views/alignment/MVXAlignmentLine.h"
#include "views/alignment/MVXAutoAlignmentController.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UserDefaults.h"

MVXCanvasAlignment::MVXCanvasAlignment(MVXMainDocumentViewController &canvas) : _canvas(canvas) {}

MVXCanvasAlignment::~MVXCanvasAlignment() = default;

MVXAutoAlignmentController &MVXCanvasAlignment::controller()
{
    if (!_controller) {
        _controller = std::make_unique<MVXAutoAlignmentController>(_canvas.documentView());
        // Above the pages and everything on them.
        if (MVXAutoAlignmentView *view = _controller->view())
            view->setZValue(1);
        _controller->setDelegate(this);
    }
    const platform::UserDefaults &defaults = *_canvas.environment().defaults;
    _controller->setAlignOnEdges(defaults.boolValue(MVXPreferencesAlignmentOnEdges));
    _controller->setAlignOnCenter(defaults.boolValue(MVXPreferencesAlignmentOnCenter));
    const QColor color(defaults.value(MVXPreferencesAlignmentColor).toString());
    _controller->setAlignmentColor(color.isValid() ? color : QColor(Qt::blue));
    return *_controller;
}

void MVXCanvasAlignment::cellStartsMovingOnPage(MVXCellViewController *cell, MVXPageViewController *page)
{
    if (!page)
        return;
    MVXAutoAlignmentController &alignment = controller();
    MVXAutoAlignmentView *overlay = alignment.view();
    const MVXPageView *pageView = page->pageView();
    if (!overlay || !pageView)
        return;
    // The overlay covers the whole canvas.
    if (const auto *canvas = dynamic_cast<const MVXCanvasNode *>(overlay->parentItem()))
        overlay->setFrame(canvas->bounds());
    const MVXEdgeInsets insets = page->edgeInsets();
    const QRectF paper = pageView->bounds().adjusted(insets.left, insets.top, -insets.left, -insets.top);
    QList<QRectF> others;
    for (const MVXCellViewController *other : page->cells().controllers()) {
        const MVXCellContainerView *view = other->view();
        if (other == cell || !view || !view->parentItem())
            continue;
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(other->cellRect(), other->getCellRotation());
        others << overlay->mapRectFromItem(view->parentItem(), page->cells().frameForRect(box));
    }
    alignment.fillWithPaperAndCells(overlay->mapRectFromItem(pageView, paper), page->rollEdgeHeight() != 0, others);
}

void MVXCanvasAlignment::cellStoppedMoving(MVXCellViewController *)
{
    controller().stopAligning();
}

QRectF MVXCanvasAlignment::cellMovedToRectOnPageEnableAlignment(MVXCellViewController *cell, const QRectF &rect,
                                                                MVXPageViewController *page, bool enableAlignment)
{
    if (!enableAlignment || !cell)
        return rect;
    const MVXCellContainerView *view = cell->view();
    return controller().alignRect(rect, cell->getCellRotation(), _canvas.indexOfPage(page),
                                  view ? view->parentItem() : nullptr);
}

QRectF MVXCanvasAlignment::cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
    MVXCellViewController *cell, const QRectF &rect, MVXPageViewController *page, bool enableAlignment,
    qint32 position, bool proportional)
{
    if (!enableAlignment || !cell)
        return rect;
    const MVXCellContainerView *view = cell->view();
    return controller().alignResizedRect(rect, cell->getCellRotation(), _canvas.indexOfPage(page), position,
                                         proportional, view ? view->parentItem() : nullptr);
}

QPointF MVXCanvasAlignment::alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *view,
                                                     MVXPageViewController *page)
{
    const qsizetype area = _canvas.indexOfPage(page);
    if (area < 0)
        return point;
    return controller().alignPoint(point, area, view ? view->parentItem() : nullptr);
}

// --- Manual lines

QList<QRectF> MVXCanvasAlignment::getPossibleAlignmentAreas() const
{
    QList<QRectF> areas;
    const MVXAutoAlignmentView *overlay = _controller ? _controller->view() : nullptr;
    for (const MVXPageViewController *page : _canvas.pageViewControllers())
        areas << (overlay ? overlay->mapRectFromItem(_canvas.documentView(), _canvas.arrangement().frameForPage(page)) : QRectF());
    return areas;
}

void MVXCanvasAlignment::addAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line)
{
    MVXPageViewController *page = line ? _canvas.controllerForPageAtIndex(line->area()) : nullptr;
    const MVXAutoAlignmentView *overlay = _controller ? _controller->view() : nullptr;
    if (!page || !page->pageView() || !overlay)
        return;
    // The guide line lies as far from the paper's edge as the line from the page's.
    const QPointF point = page->pageView()->mapFromItem(overlay, line->start());
    const MVXEdgeInsets insets = page->edgeInsets();
    page->guideLines().add(line, line->isHorizontal() ? point.y() - insets.top : point.x() - insets.left);
}

void MVXCanvasAlignment::removeAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line)
{
    if (MVXPageViewController *page = line ? _canvas.controllerForPageAtIndex(line->area()) : nullptr)
        page->guideLines().remove(line);
}

void MVXCanvasAlignment::refreshManualLines()
{
    MVXAutoAlignmentController &alignment = controller();
    MVXAutoAlignmentView *overlay = alignment.view();
    if (!overlay)
        return;
    overlay->setFrame(_canvas.documentView()->bounds());
    // Lines of guide lines that are gone (pages rebuilt, guides undone) go too.
    const QList<MVXPageViewController *> pages = _canvas.pageViewControllers();
    QList<MVXAutoAlignmentView::Line> shown;
    for (const MVXPageViewController *page : pages)
        for (const std::shared_ptr<MVXAlignmentGuide> &guide : page->guideLines().lines())
            if (guide->userInfo())
                shown << guide->userInfo();
    overlay->keepOnlyManualLines(shown);
    for (qsizetype index = 0; index < pages.size(); ++index) {
        MVXPageViewController *page = pages[index];
        const QRectF area = overlay->mapRectFromItem(_canvas.documentView(), _canvas.arrangement().frameForPage(page));
        for (const std::shared_ptr<MVXAlignmentGuide> &guide : page->guideLines().lines()) {
            if (!guide->userInfo()) {
                auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, guide->isHorizontal());
                line->setIsManual(true);
                line->setArea(index);
                guide->setUserInfo(line);
                alignment.addManualLine(line);
            }
            // The overlay is in document points: the zoom is the view's alone.
            guide->userInfo()->adjustWithRectPosition(area, guide->position());
        }
    }
    overlay->update();
}

QPointF MVXCanvasAlignment::overlayPointOfRuler(const MVXRulerView &ruler, const QPointF &point)
{
    const MVXAutoAlignmentView *overlay = controller().view();
    const MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!scrollView || !overlay)
        return point;
    const QPointF inViewport = scrollView->viewport()->mapFromGlobal(ruler.mapToGlobal(point));
    return overlay->mapFromScene(scrollView->viewportTransform().inverted().map(inViewport));
}

void MVXCanvasAlignment::rulerViewHandleMouseDown(MVXRulerView &ruler, const QPointF &point)
{
    MVXAutoAlignmentView *overlay = controller().view();
    if (!overlay)
        return;
    overlay->setFrame(_canvas.documentView()->bounds());
    const bool horizontal = ruler.orientation() == MVXRulerView::Orientation::Horizontal;
    auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, horizontal);
    line->setIsManual(true);
    overlay->addLine(line);
    overlay->startTracking(line);
    overlay->trackLineTo(overlayPointOfRuler(ruler, point));
}

void MVXCanvasAlignment::rulerViewHandleMouseDragged(MVXRulerView &ruler, const QPointF &point)
{
    if (MVXAutoAlignmentView *overlay = controller().view())
        overlay->trackLineTo(overlayPointOfRuler(ruler, point));
}

void MVXCanvasAlignment::rulerViewHandleMouseUp(MVXRulerView &ruler, const QPointF &point)
{
    if (MVXAutoAlignmentView *overlay = controller().view())
        overlay->endTrackingAt(overlayPointOfRuler(ruler, point));
}
