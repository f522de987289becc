// Snapping of cells moved or resized by the mouse to the canvas's alignment lines.

#include "canvas/MVXMainDocumentViewController.h"

#include "canvas/MVXCanvasNotifications.h"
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

// Makes the alignment controller on first use and copies the three preferences into it on every
// call, so a changed preference counts from the next call without anything listening for it. Code
// that must not create it, such as getPossibleAlignmentAreas, tests _alignmentController itself.
MVXAutoAlignmentController &MVXMainDocumentViewController::alignmentController()
{
    if (!_alignmentController) {
        _alignmentController = std::make_unique<MVXAutoAlignmentController>(_documentView);
        // Above the pages and everything on them.
        if (MVXAutoAlignmentView *view = _alignmentController->view())
            view->setZValue(1);
        _alignmentController->setDelegate(this);
    }
    const platform::UserDefaults &defaults = *_environment.defaults;
    _alignmentController->setAlignOnEdges(defaults.boolValue(MVXPreferencesAlignmentOnEdges));
    _alignmentController->setAlignOnCenter(defaults.boolValue(MVXPreferencesAlignmentOnCenter));
    // A string QColor cannot parse leaves the color invalid, and the lines are then blue.
    const QColor color(defaults.value(MVXPreferencesAlignmentColor).toString());
    _alignmentController->setAlignmentColor(color.isValid() ? color : QColor(Qt::blue));
    return *_alignmentController;
}

// Collects once, at the start of a drag, what the cell can snap to: the paper inside its margins
// and the boxes of the page's other cells, all in overlay coordinates. Without an overlay or a
// page view nothing is collected.
void MVXMainDocumentViewController::cellStartsMovingOnPage(MVXCellViewController *cell, MVXPageViewController *page)
{
    MVXAutoAlignmentController &alignment = alignmentController();
    MVXAutoAlignmentView *overlay = alignment.view();
    const MVXPageView *pageView = page ? page->pageView() : nullptr;
    if (!overlay || !pageView)
        return;
    // The overlay covers the whole canvas.
    if (const auto *canvas = dynamic_cast<const MVXCanvasNode *>(overlay->parentItem()))
        overlay->setFrame(canvas->bounds());
    const MVXEdgeInsets insets = page->edgeInsets();
    const QRectF paper = pageView->bounds().adjusted(insets.left, insets.top, -insets.left, -insets.top);
    QList<QRectF> others;
    for (const MVXCellViewController *other : page->getCells()) {
        const MVXCellContainerView *view = other->view();
        // The moving cell is left out, or it would snap to the place it started from. A view
        // without a parent item has no coordinate system to map its box from.
        if (other == cell || !view || !view->parentItem())
            continue;
        // A turned cell counts with its upright bounding box: one of 100 by 50 turned by 90
        // degrees takes part as 50 by 100.
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(other->cellRect(), other->getCellRotation());
        // Two steps: frameForRect turns the box from cell rectangles into the page's frame, and
        // the overlay then maps that from the parent item of the cell's view.
        others << overlay->mapRectFromItem(view->parentItem(), page->frameForRect(box));
    }
    alignment.fillWithPaperAndCells(overlay->mapRectFromItem(pageView, paper), page->rollEdgeHeight() != 0, others);
}

// The lines being aligned to belong to the canvas and not to a cell, so it does not matter which
// cell stopped.
void MVXMainDocumentViewController::cellStoppedMoving(MVXCellViewController *)
{
    alignmentController().stopAligning();
}

// Gives the rectangle back unchanged when alignment is off or there is no cell. Otherwise the
// page's index goes along as the area, together with the parent item of the cell's view, or
// nullptr while the cell has no view.
QRectF MVXMainDocumentViewController::cellMovedToRectOnPageEnableAlignment(MVXCellViewController *cell,
                                                                         const QRectF &rect,
                                                                         MVXPageViewController *page,
                                                                         bool enableAlignment)
{
    if (!enableAlignment || !cell)
        return rect;
    const MVXCellContainerView *view = cell->view();
    return alignmentController().alignRect(rect, cell->getCellRotation(), indexOfPage(page),
                                           view ? view->parentItem() : nullptr);
}

// Works as cellMovedToRectOnPageEnableAlignment does, with position and proportional handed on
// untouched to the alignment controller.
QRectF MVXMainDocumentViewController::cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
    MVXCellViewController *cell, const QRectF &rect, MVXPageViewController *page, bool enableAlignment,
    qint32 position, bool proportional)
{
    if (!enableAlignment || !cell)
        return rect;
    const MVXCellContainerView *view = cell->view();
    return alignmentController().alignResizedRect(rect, cell->getCellRotation(), indexOfPage(page), position,
                                                  proportional, view ? view->parentItem() : nullptr);
}

QPointF MVXMainDocumentViewController::alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *view,
                                                               MVXPageViewController *page)
{
    const qsizetype area = indexOfPage(page);
    // A negative index means the canvas does not know the page, so there is no area to align in
    // and the point stays as it is.
    if (area < 0)
        return point;
    return alignmentController().alignPoint(point, area, view ? view->parentItem() : nullptr);
}

// --- Manual lines

QList<QRectF> MVXMainDocumentViewController::getPossibleAlignmentAreas() const
{
    QList<QRectF> areas;
    const MVXAutoAlignmentView *overlay = _alignmentController ? _alignmentController->view() : nullptr;
    for (const auto &page : _pageViewControllers)
        areas << (overlay ? overlay->mapRectFromItem(_documentView, frameForPage(page.get())) : QRectF());
    return areas;
}

// Stores the line with the page its area names, at its start point converted from overlay to page
// view coordinates. A null line or an area without a page changes nothing.
void MVXMainDocumentViewController::addAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line)
{
    MVXPageViewController *page = line ? controllerForPageAtIndex(line->area()) : nullptr;
    const MVXAutoAlignmentView *overlay = _alignmentController ? _alignmentController->view() : nullptr;
    if (page && page->pageView() && overlay)
        page->addAlignmentLinePoint(line, page->pageView()->mapFromItem(overlay, line->start()));
}

void MVXMainDocumentViewController::removeAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line)
{
    if (MVXPageViewController *page = line ? controllerForPageAtIndex(line->area()) : nullptr)
        page->removeAlignmentLine(line);
}

// Brings the overlay's manual lines in step with the guides of the pages. The guides are what is
// kept; each holds its line as userInfo, so a guide gets a line once and later calls only move it.
void MVXMainDocumentViewController::refreshManualAlignmentLines()
{
    MVXAutoAlignmentController &controller = alignmentController();
    MVXAutoAlignmentView *overlay = controller.view();
    if (!overlay)
        return;
    overlay->setFrame(_documentView->bounds());
    // Lines of guide lines that are gone (pages rebuilt, guides undone) go too.
    QList<MVXAutoAlignmentView::Line> shown;
    for (const auto &page : _pageViewControllers)
        for (const std::shared_ptr<MVXAlignmentGuide> &guide : page->getAlignmentLines())
            if (guide->userInfo())
                shown << guide->userInfo();
    // This has to come before the loop below: lines made there are not in `shown` and would be
    // thrown out again.
    overlay->keepOnlyManualLines(shown);
    for (qsizetype index = 0; index < qsizetype(_pageViewControllers.size()); ++index) {
        MVXPageViewController *page = _pageViewControllers[size_t(index)].get();
        const QRectF area = overlay->mapRectFromItem(_documentView, frameForPage(page));
        for (const std::shared_ptr<MVXAlignmentGuide> &guide : page->getAlignmentLines()) {
            if (!guide->userInfo()) {
                // A guide without a line has not been on this overlay yet. The new line is marked
                // manual and given its page before the controller sees it.
                auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, guide->isHorizontal());
                line->setIsManual(true);
                line->setArea(index);
                guide->setUserInfo(line);
                controller.addManualLine(line);
            }
            // The overlay is in document points: the zoom is the view's alone.
            guide->userInfo()->adjustWithRectPosition(area, guide->position());
        }
    }
    overlay->update();
}

// Takes a point from the ruler over global and viewport pixels to the scene, then into the
// overlay. The inverted viewport transform removes both zoom and scrolling: at 200 percent with
// the scene's origin in the viewport's corner, pixel (300, 100) becomes (150, 50). Without a
// scroll view or an overlay the point comes back unconverted.
QPointF MVXMainDocumentViewController::overlayPointOfRuler(const MVXRulerView &ruler, const QPointF &point)
{
    const MVXAutoAlignmentView *overlay = alignmentController().view();
    if (!_scrollView || !overlay)
        return point;
    const QPointF inViewport = _scrollView->viewport()->mapFromGlobal(ruler.mapToGlobal(point));
    return overlay->mapFromScene(_scrollView->viewportTransform().inverted().map(inViewport));
}

// Starts a manual line under the pointer, which the two handlers below move and finish. It has no
// guide yet, and no area is set here.
void MVXMainDocumentViewController::rulerViewHandleMouseDown(MVXRulerView &ruler, const QPointF &point)
{
    MVXAutoAlignmentView *overlay = alignmentController().view();
    if (!overlay)
        return;
    // Pages may have been arranged anew since the overlay was last sized, and the line can be
    // pulled over any of them.
    overlay->setFrame(_documentView->bounds());
    const bool horizontal = ruler.orientation() == MVXRulerView::Orientation::Horizontal;
    auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, horizontal);
    line->setIsManual(true);
    overlay->addLine(line);
    overlay->startTracking(line);
    // Both ends of the new line are still at (0, 0); this first step puts it under the pointer
    // before any drag arrives.
    overlay->trackLineTo(overlayPointOfRuler(ruler, point));
}

void MVXMainDocumentViewController::rulerViewHandleMouseDragged(MVXRulerView &ruler, const QPointF &point)
{
    if (MVXAutoAlignmentView *overlay = alignmentController().view())
        overlay->trackLineTo(overlayPointOfRuler(ruler, point));
}

// Converts the point just as the drag does, so the line ends in the same coordinates it was
// tracked in.
void MVXMainDocumentViewController::rulerViewHandleMouseUp(MVXRulerView &ruler, const QPointF &point)
{
    if (MVXAutoAlignmentView *overlay = alignmentController().view())
        overlay->endTrackingAt(overlayPointOfRuler(ruler, point));
}
