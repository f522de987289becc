/*
 * Shows the canvas scene and keeps three things in step with it: the pictures reported to the
 * image cache as shown, the rulers in the margins beside the viewport, and the scrolling while a
 * drag is held outside it. Paint, mouse, drag and similar viewport events first announce the
 * visible area, and only then reach the scene. The ruler methods do nothing until
 * addRulersWithOrigin() has made the rulers. Autoscroll is a single keyed task on the scheduler
 * that renews itself as long as each step moves the view.
 */
#include "views/MVXDocumentScrollView.h"

#include "views/MVXRulerView.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXImageView.h"

#include "scene/MVXScheduler.h"
#include "document/image/MVXImageCache.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>

MVXDocumentScrollView::MVXDocumentScrollView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setBackgroundBrush(QColor(128, 128, 128));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Always shown, so that the room for pages does not jump as it appears.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setFrameShape(QFrame::NoFrame);
}

MVXDocumentScrollView::~MVXDocumentScrollView()
{
    // The cache knows this view by its address, so its set is emptied before that address goes out
    // of use.
    MVXImageCache::sharedCache().setShownOwners(this, {});
}

int MVXDocumentScrollView::verticalScrollerWidth() const
{
    // The size hint does not depend on the bar having been laid out yet.
    return verticalScrollBar()->sizeHint().width();
}

QPointF MVXDocumentScrollView::contentBoundsOrigin() const
{
    // Scrolling by 120 pixels to the right gives a `dx` of -120 and so an origin of 120: the
    // result is in view pixels, not scene units.
    const QTransform transform = viewportTransform();
    return QPointF(-transform.dx(), -transform.dy());
}

void MVXDocumentScrollView::resizeEvent(QResizeEvent *event)
{
    // The base class settles the viewport first, since the rulers are placed from its geometry;
    // listeners then find both in their new places.
    QGraphicsView::resizeEvent(event);
    placeRulers();
    emit frameResized();
}

void MVXDocumentScrollView::scrollContentsBy(int dx, int dy)
{
    // Scrolls before emitting, so that a listener asking for contentBoundsOrigin() gets the new
    // position.
    QGraphicsView::scrollContentsBy(dx, dy);
    emit contentBoundsChanged();
}

void MVXDocumentScrollView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    noteShownPictures();
    emit painted();
}

bool MVXDocumentScrollView::viewportEvent(QEvent *event)
{
    // These events paint the canvas or depend on what lies under the pointer. The signal goes out
    // before the base class handles them, so that a directly connected receiver can prepare the
    // area in time.
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        emit areaNeeded(mapToScene(viewport()->rect()).boundingRect());
        break;
    default:
        break;
    }
    // Tool tips are brought up to date before the base class looks one up. Every item under the
    // pointer is tried, as the cell may lie beneath others; plain items give a null object, which
    // the cast passes on as null.
    if (event->type() == QEvent::ToolTip && scene()) {
        const QPoint position = static_cast<QHelpEvent *>(event)->pos();
        for (QGraphicsItem *item : items(position)) {
            if (auto *cell = qobject_cast<MVXCellContainerView *>(item->toGraphicsObject()))
                cell->updateToolTip();
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void MVXDocumentScrollView::noteShownPictures()
{
    // Every paint, whatever part of the viewport it covered: after a scroll
    // only the uncovered strip is painted, yet all that is in view is shown.
    QSet<const void *> shown;
    if (QGraphicsScene *canvas = scene()) {
        // Images serve only as identities here: the set holds their addresses, and one shown by
        // several views counts once.
        const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
        for (QGraphicsItem *item : canvas->items(visible, Qt::IntersectsItemBoundingRect)) {
            const auto *picture = qobject_cast<const MVXImageView *>(item->toGraphicsObject());
            if (const MVXImage *image = picture ? picture->image() : nullptr)
                shown.insert(image);
        }
    }
    // The whole set is handed over each time, and without a scene it is empty.
    MVXImageCache::sharedCache().setShownOwners(this, shown);
}

// --- Rulers

void MVXDocumentScrollView::addRulersWithOrigin(const QPointF &origin, platform::NotificationCenter &center)
{
    // The rulers are made once; a second call is ignored together with its origin.
    if (_horizontalRuler)
        return;
    _horizontalRuler = new MVXRulerView(this, MVXRulerView::Orientation::Horizontal, center);
    _verticalRuler = new MVXRulerView(this, MVXRulerView::Orientation::Vertical, center);
    _horizontalRuler->setOriginOffset(origin.x());
    _verticalRuler->setOriginOffset(origin.y());
    placeRulers();
}

MVXRulerView *MVXDocumentScrollView::horizontalRuler() const
{
    return _horizontalRuler;
}

MVXRulerView *MVXDocumentScrollView::verticalRuler() const
{
    return _verticalRuler;
}

void MVXDocumentScrollView::setRulersVisible(bool visible)
{
    if (!_horizontalRuler)
        return;
    // Set before the margins, because changing those can resize the viewport and so run
    // placeRulers() through resizeEvent().
    _rulersVisible = visible;
    const int thickness = visible ? MVXRulerView::ruleThickness : 0;
    setViewportMargins(thickness, thickness, 0, 0);
    placeRulers();
    _horizontalRuler->calculateActiveArea();
    _verticalRuler->calculateActiveArea();
}

void MVXDocumentScrollView::placeRulers()
{
    if (!_horizontalRuler || !_verticalRuler)
        return;
    _horizontalRuler->setVisible(_rulersVisible);
    _verticalRuler->setVisible(_rulersVisible);
    if (!_rulersVisible)
        return;
    const QRect canvas = viewport()->geometry();
    const int t = MVXRulerView::ruleThickness;
    // The rulers lie in the margins just outside the viewport. For a viewport of 800 × 600 at (t,
    // t) the horizontal one starts at (0, 0) and is 800 + t wide, corner included; the vertical
    // one starts below it at (0, t).
    _horizontalRuler->setGeometry(canvas.left() - t, canvas.top() - t, canvas.width() + t, t);
    _verticalRuler->setGeometry(canvas.left() - t, canvas.top(), t, canvas.height());
    _horizontalRuler->scrollBoundsChanged();
    _verticalRuler->scrollBoundsChanged();
}

void MVXDocumentScrollView::updateRulers(const QRectF &paper)
{
    if (!_horizontalRuler || !_verticalRuler)
        return;
    _horizontalRuler->setOriginOffset(paper.x());
    _verticalRuler->setOriginOffset(paper.y());
    _horizontalRuler->setActiveArea(paper);
    _verticalRuler->setActiveArea(paper);
}

void MVXDocumentScrollView::setZoomFactor(double factor)
{
    if (!_horizontalRuler || !_verticalRuler)
        return;
    _horizontalRuler->setZoomFactor(factor);
    _verticalRuler->setZoomFactor(factor);
}

void MVXDocumentScrollView::updateMarkers(const QRectF &rect)
{
    if (!_horizontalRuler || !_verticalRuler)
        return;
    // Markers are placed in the canvas's (the rulers' client's) coordinates.
    const QRectF r = rect.translated(-QPointF(viewport()->geometry().topLeft()));
    // Each ruler marks both edges and the middle: with the viewport at x = 20, a `rect` from 120
    // to 320 gives 100, 300 and 200.
    _horizontalRuler->setMarkerLocations({r.left(), r.right(), r.left() + r.width() * 0.5});
    _verticalRuler->setMarkerLocations({r.top(), r.bottom(), r.top() + r.height() * 0.5});
}

void MVXDocumentScrollView::clearMarkers()
{
    if (!_horizontalRuler || !_verticalRuler)
        return;
    _horizontalRuler->clearMarkers();
    _verticalRuler->clearMarkers();
}

// --- Autoscroll

void MVXDocumentScrollView::setAutoscrollScheduler(MVXScheduler *scheduler)
{
    // Has to come before the change: a step pending on the old scheduler could not be cancelled
    // once the pointer to it is replaced.
    stopAutoscroll();
    _autoscrollScheduler = scheduler;
}

QString MVXDocumentScrollView::autoscrollTaskKey() const
{
    // The address keeps the tasks of several views on one scheduler apart.
    return QStringLiteral("MVXDocumentScrollView.autoscroll.%1").arg(quintptr(this));
}

bool MVXDocumentScrollView::isInsideViewport(const QPoint &globalPosition) const
{
    return viewport()->rect().contains(viewport()->mapFromGlobal(globalPosition));
}

void MVXDocumentScrollView::autoscrollForDragAt(const QPoint &globalPosition, Qt::MouseButtons buttons,
                                                Qt::KeyboardModifiers modifiers)
{
    // Stored before any return, so that a step under way or pending works with the latest pointer,
    // buttons and modifiers.
    _autoscrollPointer = globalPosition;
    _autoscrollButtons = buttons;
    _autoscrollModifiers = modifiers;
    if (_autoscrollStepping)
        return;
    if (isInsideViewport(globalPosition)) {
        stopAutoscroll();
        return;
    }
    // A step is due already: it will take the pointer where it is now.
    if (isAutoscrolling())
        return;
    // The first step is taken at once, and the scheduler repeats it only if the view moved. At the
    // end of the scroll range the repetition stops until this method is called again.
    _autoscrollStepping = true;
    const bool scrolled = scrollTowards(globalPosition);
    _autoscrollStepping = false;
    if (scrolled)
        scheduleAutoscrollStep();
}

void MVXDocumentScrollView::stopAutoscroll()
{
    if (_autoscrollScheduler)
        _autoscrollScheduler->cancel(autoscrollTaskKey());
}

bool MVXDocumentScrollView::isAutoscrolling() const
{
    return _autoscrollScheduler && _autoscrollScheduler->isPending(autoscrollTaskKey());
}

void MVXDocumentScrollView::scheduleAutoscrollStep()
{
    // Without a scheduler nothing repeats, and the view moves only when autoscrollForDragAt() is
    // called.
    if (_autoscrollScheduler)
        _autoscrollScheduler->later(autoscrollTaskKey(), autoscrollInterval, this, [this] { autoscrollStep(); });
}

void MVXDocumentScrollView::autoscrollStep()
{
    // Nothing holds the mouse any more (the drag ended without its release
    // reaching the canvas), or the pointer came back in: no more steps.
    if (!scene() || !scene()->mouseGrabberItem() || isInsideViewport(_autoscrollPointer))
        return;
    // Stays set while the movement below is delivered: a drag handler that answers it with
    // autoscrollForDragAt() then only updates the stored pointer instead of starting a nested
    // step.
    _autoscrollStepping = true;
    const bool scrolled = scrollTowards(_autoscrollPointer);
    if (scrolled) {
        // The same pointer now stands over another point of the canvas:
        // the drag hears of it as a movement.
        const QPoint local = viewport()->mapFromGlobal(_autoscrollPointer);
        // No button changed, so the button is NoButton, while the held ones go along as `buttons`.
        // Passing through viewportEvent(), the movement also announces the newly visible area.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(_autoscrollPointer), Qt::NoButton,
                         _autoscrollButtons, _autoscrollModifiers);
        QCoreApplication::sendEvent(viewport(), &move);
    }
    _autoscrollStepping = false;
    // If the movement ended the drag, the next step finds no mouse grabber and stops there.
    if (scrolled)
        scheduleAutoscrollStep();
}

bool MVXDocumentScrollView::scrollTowards(const QPoint &globalPosition)
{
    const QPoint before(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF point = mapToScene(viewport()->mapFromGlobal(globalPosition));
    // Without margins the view scrolls just far enough to show the point, so the distance sets the
    // speed: a pointer 30 pixels below the edge moves it by about 30 pixels a step.
    ensureVisible(QRectF(point, QSizeF(1.0, 1.0)), 0, 0);
    // Unchanged scroll bars mean that the range is used up, which ends the chain of steps.
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) != before;
}
