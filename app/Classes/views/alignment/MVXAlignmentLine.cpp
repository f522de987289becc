/*
 * Holds an alignment line's end points and flags, and derives its grab band and its placement
 * across a rectangle.
 */
#include "views/alignment/MVXAlignmentLine.h"

#include <cmath>

MVXAlignmentLine::MVXAlignmentLine(const QPointF &start, const QPointF &end, bool isVisible, bool isEdge,
                                   bool isHorizontal)
    : _start(start), _end(end), _isVisible(isVisible), _isEdge(isEdge), _isHorizontal(isHorizontal)
{
}

// Expects _start to be the left or top end. A horizontal line from (10, 50) to (110, 50) gives x
// 10, y 48, width 100, height 4.
QRectF MVXAlignmentLine::frame() const
{
    if (_isHorizontal)
        return QRectF(_start.x(), _start.y() - 2, std::abs(_end.x() - _start.x()), 4);
    return QRectF(_start.x() - 2, _start.y(), 4, std::abs(_end.y() - _start.y()));
}

// Puts _start at the left or top end, as frame() needs; position is not clamped to rect.
void MVXAlignmentLine::adjustWithRectPosition(const QRectF &rect, double position)
{
    if (_isHorizontal) {
        _start = QPointF(rect.left(), rect.top() + position);
        _end = QPointF(rect.right(), rect.top() + position);
    } else {
        _start = QPointF(rect.left() + position, rect.top());
        _end = QPointF(rect.left() + position, rect.bottom());
    }
}
