/*
 * Draws a page's guides and turns presses, moves and releases into edits. A press asks the
 * controller for the guide under the pointer and opens a Tracking; moves change only the guide on
 * screen; the release has the controller store, copy or delete. A drag from the add button works
 * on a pending guide that this view owns and the controller's list does not hold. Tracking points
 * at the guide without owning it, so it must end before that guide is destroyed.
 */
#include "views/MVXGuideView.h"

#include "views/MVXAutoscroll.h"
#include "views/MVXCanvasImages.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideViewController.h"
#include "views/MVXPoofEffect.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

struct MVXGuideView::Tracking
{
    MVXGuide *guide = nullptr; // the pending guide or one of the controller's
    bool pending = false;
    qint64 copiedFrom = 0; // the position of the guide a pending one copies
    qint64 start = 0;
    // Pointer minus guide position when the cutter was grabbed, otherwise 0. Guide at 100, cutter
    // grabbed at 90: offset -10, so a pointer at 150 puts the guide at 160.
    double offset = 0.0;
    // The pointer with the offset taken out; it decides where the guide lands and whether it is
    // off the paper.
    QPointF current;
    bool movedLast = false;
};

MVXGuideView::MVXGuideView(MVXGuideViewController *controller) : _viewController(controller)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

MVXGuideView::~MVXGuideView() = default;

QColor MVXGuideView::guideColor()
{
    return QColor(255, 0, 0);
}

QColor MVXGuideView::manualGuideColor()
{
    return QColor(0, 0, 0);
}

QColor MVXGuideView::highlightedGuideColor()
{
    return QColor(255, 0, 255);
}

QList<qreal> MVXGuideView::lineDashPattern()
{
    return {5.0, 2.0};
}

void MVXGuideView::moveGuideToPosition(MVXGuide *guide, qint64 position)
{
    if (!guide)
        return;
    // Marks the old place for repainting while the guide still has its old position; the second
    // call marks the new place.
    refreshGuide(guide);
    guide->position = position;
    refreshGuide(guide);
}

void MVXGuideView::refreshGuide(const MVXGuide *guide)
{
    if (!guide)
        return;
    update(guide->rectInFrame(frame()).adjusted(-1.0, -1.0, 1.0, 1.0));
    if (!guide->vertical) {
        update(cutterRectForGuide(*guide));
        update(addCutRectForGuide(*guide));
    }
}

QRectF MVXGuideView::cutterRectForGuide(const MVXGuide &guide) const
{
    const QSizeF size = MVXCanvasImages::cutter().size();
    // The icon stands on the line: 20 high with the guide at 100, it spans y 80.5 to 100.5. The
    // add button is centred on the line instead.
    return QRectF(0.0, std::floor(double(guide.position)) - size.height() + 0.5, size.width(), size.height());
}

QRectF MVXGuideView::addCutRectForGuide(const MVXGuide &guide) const
{
    const QSizeF size = MVXCanvasImages::addCutMark().size();
    const QRectF b = bounds();
    return QRectF(b.left() + b.width() - size.width() + 0.5,
                  std::floor(double(guide.position)) - size.height() / 2.0 + 0.5, size.width(), size.height());
}

bool MVXGuideView::isInteriorPointForGuide(const QPointF &point, const MVXGuide &guide) const
{
    // Only the axis the guide moves along counts, so a horizontal guide dragged out sideways is
    // still inside. With height 800 and insets of 20 and 30, y from 20 to 770 is inside.
    const QRectF b = bounds();
    if (guide.vertical)
        return _edgeInsets.left <= point.x() && point.x() <= b.width() - _edgeInsets.right;
    return _edgeInsets.top <= point.y() && point.y() <= b.height() - _edgeInsets.bottom;
}

double MVXGuideView::along(const QPointF &point, const MVXGuide &guide) const
{
    return guide.vertical ? point.x() : point.y();
}

// --- Drawing

void MVXGuideView::paintNode(QPainter &painter, const MVXRenderContext &)
{
    if (!_viewController)
        return;
    for (const MVXGuide *guide : _viewController->guides()) {
        if (!guide->hidden)
            drawGuide(painter, *guide);
    }
    if (_pendingGuide)
        drawGuide(painter, *_pendingGuide);
}

void MVXGuideView::drawGuide(QPainter &painter, const MVXGuide &guide) const
{
    const QImage &cutter = MVXCanvasImages::cutter();
    const QImage &addCut = MVXCanvasImages::addCutMark();
    if (!guide.vertical && guide.cutmark()) {
        painter.drawImage(cutterRectForGuide(guide), cutter);
        painter.drawImage(addCutRectForGuide(guide), addCut);
    }
    const QColor colour = guide.dragging ? highlightedGuideColor()
                          : guide.manualCutline ? manualGuideColor()
                                                : guideColor();
    QPen pen(colour, 1.0);
    pen.setDashPattern(lineDashPattern());
    pen.setDashOffset(0.0);
    painter.save();
    painter.setPen(pen);
    const QRectF f = bounds();
    // The half point lets the one-point pen fill exactly one row: a guide at 100 covers y 100 to
    // 101.
    const double at = std::floor(double(guide.position)) + 0.5;
    if (guide.vertical)
        painter.drawLine(QPointF(at, f.top()), QPointF(at, f.bottom()));
    else
        painter.drawLine(QPointF(f.left() + cutter.width(), at), QPointF(f.right() - addCut.width(), at));
    painter.restore();
}

// --- Mouse

Qt::CursorShape MVXGuideView::dragCursor() const
{
    if (_tracking && _tracking->pending)
        return Qt::DragCopyCursor;
    if (_tracking && _tracking->offset != 0.0)
        return Qt::ClosedHandCursor;
    return _tracking && _tracking->guide->vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

void MVXGuideView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF q = event->pos();
    MVXGuide *guide = _viewController && event->button() == Qt::LeftButton ? _viewController->nearestGuideToPoint(q)
                                                                             : nullptr;
    if (!guide) {
        // The page and its cells below take it.
        event->ignore();
        return;
    }
    event->accept();
    _tracking = std::make_unique<Tracking>();
    if (addCutRectForGuide(*guide).contains(q)) {
        // The copy is bound to the same cut mark, from which the release takes the page and kind
        // of the new one. It starts at the pointer, not at the guide it copies.
        _pendingGuide = std::make_unique<MVXGuide>(guide->cutmark());
        _pendingGuide->position = qint64(q.y());
        _pendingGuide->vertical = false;
        _tracking->guide = _pendingGuide.get();
        _tracking->pending = true;
        _tracking->copiedFrom = guide->position;
    } else {
        _tracking->guide = guide;
        // Grabbing the cutter does not make the guide jump to the pointer.
        if (cutterRectForGuide(*guide).contains(q))
            _tracking->offset = along(q, *guide) - double(guide->position);
    }
    MVXGuide *g = _tracking->guide;
    // Moves overwrite the guide's position, so the release needs this to tell whether it changed
    // and to put it back.
    _tracking->start = g->position;
    _tracking->current = g->vertical ? QPointF(q.x() - _tracking->offset, q.y())
                                     : QPointF(q.x(), q.y() - _tracking->offset);
    setCursor(dragCursor());
    g->dragging = true;
    refreshGuide(g);
}

void MVXGuideView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_tracking)
        return;
    MVXGuide *g = _tracking->guide;
    const QPointF q = event->pos();
    const QPointF p = g->vertical ? QPointF(q.x() - _tracking->offset, q.y()) : QPointF(q.x(), q.y() - _tracking->offset);
    _tracking->movedLast = p != _tracking->current;
    if (_tracking->movedLast) {
        const bool wasInside = isInteriorPointForGuide(_tracking->current, *g);
        _tracking->current = p;
        // Screen only: the cut mark keeps its position until the release, so a drag does not write
        // to the model at every move.
        moveGuideToPosition(g, qint64(std::round(along(p, *g))));
        const bool inside = isInteriorPointForGuide(p, *g);
        // The cursor changes only when the guide crosses the paper's edge.
        if (inside != wasInside)
            setCursor(inside ? dragCursor() : Qt::ForbiddenCursor);
    }
    // The canvas follows a pointer that leaves it.
    autoscrollForDrag(*event);
}

void MVXGuideView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_tracking || event->button() != Qt::LeftButton)
        return;
    endAutoscrollForDrag(*event);
    MVXGuide *g = _tracking->guide;
    // The last tracked point decides, not the position of the release event.
    const QPointF c = _tracking->current;
    const bool inside = isInteriorPointForGuide(c, *g);
    if (!inside && _tracking->movedLast) {
        if (QGraphicsScene *canvas = scene())
            MVXPoofEffect::showInSceneAt(*canvas, mapToScene(event->pos()));
        emit guideDiscarded(mapToScene(event->pos()));
    }
    unsetCursor();
    if (_viewController) {
        if (inside && _tracking->pending) {
            // A copy left on the cut it copies (a click on the button) would
            // cut the paper there twice, or cut a sliver off.
            if (std::abs(g->position - _tracking->copiedFrom) > _viewController->snapTolerance())
                _viewController->copyCutmarkToPosition(g->cutmark(), g->position);
        } else if (inside) {
            // A plain click ends with both positions equal, and moveGuide then stores nothing.
            _viewController->moveGuide(g, _tracking->start, qint64(std::round(along(c, *g))));
        } else if (!_tracking->pending) {
            moveGuideToPosition(g, _tracking->start);
            g->dragging = false;
            // removeGuide destroys the guide, so the tracking that points at it goes first, and
            // the return keeps the lines below from touching `g`.
            _tracking.reset();
            _viewController->removeGuide(g);
            return;
        }
    }
    g->dragging = false;
    // Must come before endTracking: `g` may be the pending guide, which is destroyed there.
    refreshGuide(g);
    endTracking();
}

void MVXGuideView::endTracking()
{
    _tracking.reset();
    if (_pendingGuide) {
        // Its rectangles can be worked out only while it exists; the repaint then no longer finds
        // it and clears its place.
        refreshGuide(_pendingGuide.get());
        _pendingGuide.reset();
    }
}

void MVXGuideView::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const MVXGuide *guide = _viewController ? _viewController->nearestGuideToPoint(event->pos()) : nullptr;
    // One point wider above and below than the band: a horizontal guide at 100 reacts from y 98 to
    // 102.
    if (guide && guide->rectInFrame(bounds()).adjusted(0, -1, 0, 1).contains(event->pos()))
        setCursor(guide->vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        unsetCursor();
}
