/*
 * Keeps the alignment lines in one ordered list, draws them on screen and turns mouse events into
 * drags of manual lines. A press looks up a line and makes it the tracked one, moves stretch it
 * across the overlay, and the release hands it to the controller for the page below or takes it
 * off the list. Tracking a line doesn't list it, so it must have come in through addLine() to be
 * painted or grabbed. Changes made here to the list or to a line's ends finish in linesChanged(),
 * because shape() is built from them.
 */
#include "views/alignment/MVXAutoAlignmentView.h"

#include "views/alignment/MVXAlignmentLine.h"
#include "views/alignment/MVXAutoAlignmentController.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

MVXAutoAlignmentView::MVXAutoAlignmentView(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

MVXAutoAlignmentView::~MVXAutoAlignmentView() = default;

void MVXAutoAlignmentView::setAlignmentColor(const QColor &color)
{
    _alignmentColor = color;
    update();
}

void MVXAutoAlignmentView::addLine(const Line &line)
{
    // The walks over the list dereference its entries unchecked, so null must stay out.
    if (!line)
        return;
    _lines.append(line);
    linesChanged();
}

void MVXAutoAlignmentView::removeAllLines()
{
    _lines.removeIf([](const Line &line) { return !line->isManual(); });
    linesChanged();
}

void MVXAutoAlignmentView::keepOnlyManualLines(const QList<Line> &lines)
{
    _lines.removeIf([&](const Line &line) {
        return line->isManual() && line != _trackedLine && !lines.contains(line);
    });
    linesChanged();
}

void MVXAutoAlignmentView::linesChanged()
{
    // The bands of manual lines are the only places that take presses.
    prepareGeometryChange();
    update();
}

MVXAutoAlignmentView::Line MVXAutoAlignmentView::nearestManualLineToPoint(const QPointF &point) const
{
    // Backwards, so that where bands overlap, the line painted last, on top, is the one hit.
    for (auto it = _lines.crbegin(); it != _lines.crend(); ++it)
        if ((*it)->isManual() && (*it)->frame().contains(point))
            return *it;
    return nullptr;
}

QPainterPath MVXAutoAlignmentView::shape() const
{
    QPainterPath path;
    for (const Line &line : _lines)
        if (line->isManual())
            path.addRect(line->frame());
    return path;
}

void MVXAutoAlignmentView::paintNode(QPainter &painter, const MVXRenderContext &context)
{
    if (!context.isOnScreen())
        return;
    painter.setPen(QPen(_alignmentColor, 1.0));
    for (const Line &line : std::as_const(_lines))
        if (line->isVisible() || line->isManual())
            painter.drawLine(line->start(), line->end());
}

// --- Dragging manual lines

void MVXAutoAlignmentView::startTracking(const Line &line)
{
    _trackedLine = line;
}

void MVXAutoAlignmentView::trackLineTo(const QPointF &point)
{
    if (!_trackedLine)
        return;
    const QRectF b = bounds();
    // With bounds from (0, 0) to (1000, 800), a horizontal line dragged to (300, 120) runs from
    // (0, 120) to (1000, 120); only the release cuts it to a page.
    if (_trackedLine->isHorizontal()) {
        _trackedLine->setStart(QPointF(b.left(), point.y()));
        _trackedLine->setEnd(QPointF(b.right(), point.y()));
    } else {
        _trackedLine->setStart(QPointF(point.x(), b.top()));
        _trackedLine->setEnd(QPointF(point.x(), b.bottom()));
    }
    linesChanged();
}

void MVXAutoAlignmentView::endTrackingAt(const QPointF &point)
{
    // Cleared first, so each way out of here ends the drag.
    const Line line = std::exchange(_trackedLine, nullptr);
    if (!line)
        return;
    const QList<QRectF> areas = _controller ? _controller->getAlignmentAreas() : QList<QRectF>();
    qsizetype area = -1;
    // The first page holding the point wins. With no controller, or with a point outside the
    // overlay, the index stays -1 and the line is discarded.
    for (qsizetype i = 0; i < areas.size() && bounds().contains(point); ++i) {
        if (areas.at(i).contains(point)) {
            area = i;
            break;
        }
    }
    // A line that had a page leaves it first, also when it comes back to it.
    if (line->area() >= 0 && _controller)
        _controller->removeLine(line);
    if (area < 0) {
        _lines.removeAll(line);
    } else {
        const QRectF r = areas.at(area);
        if (line->isHorizontal()) {
            line->setStart(QPointF(r.left(), point.y()));
            line->setEnd(QPointF(r.right(), point.y()));
        } else {
            line->setStart(QPointF(point.x(), r.top()));
            line->setEnd(QPointF(point.x(), r.bottom()));
        }
        // Set only after removeLine(), which concerns the old page, and before addLine(), which
        // concerns the new one.
        line->setArea(area);
        if (_controller)
            _controller->addLine(line);
    }
    linesChanged();
}

void MVXAutoAlignmentView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const Line line = nearestManualLineToPoint(event->pos());
    if (!line || event->button() != Qt::LeftButton) {
        // An ignored press doesn't make this item the mouse grabber, so the moves and the release
        // go elsewhere too.
        event->ignore();
        return;
    }
    event->accept();
    startTracking(line);
}

void MVXAutoAlignmentView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    trackLineTo(event->pos());
}

void MVXAutoAlignmentView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    endTrackingAt(event->pos());
}

void MVXAutoAlignmentView::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const Line line = nearestManualLineToPoint(event->pos());
    if (line)
        setCursor(line->isHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    else
        unsetCursor();
}
