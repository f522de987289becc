#include "views/MVXDocumentScrollView.h"

#include "views/MVXRulerView.h"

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

MVXDocumentScrollView::~MVXDocumentScrollView() = default;

int MVXDocumentScrollView::verticalScrollerWidth() const
{
    return verticalScrollBar()->sizeHint().width();
}

QPointF MVXDocumentScrollView::contentBoundsOrigin() const
{
    const QTransform transform = viewportTransform();
    return QPointF(-transform.dx(), -transform.dy());
}

void MVXDocumentScrollView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    placeRulers();
    emit frameResized();
}

void MVXDocumentScrollView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit contentBoundsChanged();
}

// --- Rulers

void MVXDocumentScrollView::addRulersWithOrigin(const QPointF &origin, platform::NotificationCenter &center)
{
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
