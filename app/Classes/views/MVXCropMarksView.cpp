/*
 * Turns cell outlines into crop marks in two steps: bare paths first, then each path stroked into
 * an outline that painting only has to fill. A new mode or new cells run both steps again from the
 * stored inputs, so the two setters may come in either order. The static methods work from their
 * arguments alone, and the bounds of a cell's marks come from the same stroking as the painted
 * outlines, so the two agree.
 */
#include "views/MVXCropMarksView.h"

#include "layout/geometry/MVXRectTools.h"

#include <QHash>
#include <QPainter>

#include <array>

namespace {

constexpr double markLineWidth = 0.5;
constexpr double markLength = 20.0;

// The corners of `rect` turned about `origin` by `degrees`: top left, top
// right, bottom left, bottom right.
std::array<QPointF, 4> corners(const QRectF &rect, const QPointF &origin, double degrees)
{
    const MVXRotatedRect r = MVXRectTools::rotatedRectAroundPointByDegrees(rect, origin, degrees);
    return {r.originCorner, r.widthCorner, r.heightCorner, r.oppositeCorner};
}

// Union of outlines where one without width or height adds nothing.
QRectF unionIgnoringEmpty(const QRectF &a, const QRectF &b)
{
    // QRectF::united() by itself skips only a rectangle with both sides zero. The bounds of a
    // horizontal line, say 40 × 0, would still stretch the union, hence the test of each side.
    if (b.width() <= 0.0 || b.height() <= 0.0)
        return a;
    if (a.width() <= 0.0 || a.height() <= 0.0)
        return b;
    return a.united(b);
}

// The outline a mark paints: its path stroked half a point wide with square
// caps, dashed 5 points on and 5 off for cell outlines.
QPainterPath strokedMark(const MVXCropMarkPath &mark)
{
    // Dividing by the line width keeps the dashes at 5 points whatever the width: at 0.5 the
    // pattern is 10 widths on and 10 off.
    QPainterPathStroker stroker;
    stroker.setWidth(markLineWidth);
    stroker.setCapStyle(Qt::SquareCap);
    // Dash lengths count in line widths.
    if (mark.dashed)
        stroker.setDashPattern(QList<qreal>{5.0 / markLineWidth, 5.0 / markLineWidth});
    return stroker.createStroke(mark.path);
}

} // namespace

MVXCropMarksView::MVXCropMarksView(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    // The node covers the page view, so mouse presses have to pass through it.
    setAcceptedMouseButtons(Qt::NoButton);
    // No marks until the cells are handed.
    setDrawsContent(false);
}

void MVXCropMarksView::setCropMarkMode(int mode)
{
    _cropMarkMode = mode;
    rebuild();
}

void MVXCropMarksView::refreshCropMarks(const QList<MVXCellOutline> &cells, bool isGridLayout,
                                        const QRectF &constrainingRect)
{
    _cells = cells;
    _isGridLayout = isGridLayout;
    _constrainingRect = constrainingRect;
    rebuild();
}

void MVXCropMarksView::rebuild()
{
    _cropMarks.clear();
    // Only mode 2 treats a grid layout differently; modes 1 and 3 mark its cells one by one. Any
    // other mode gets an empty list from cropMarksForCell().
    if (_cropMarkMode == 2 && _isGridLayout) {
        _cropMarks = gridMarks(_cells, _constrainingRect);
    } else if (_cropMarkMode != 0) {
        for (const MVXCellOutline &cell : std::as_const(_cells))
            _cropMarks << cropMarksForCell(cell, _cropMarkMode);
    }
    _outlines.clear();
    for (const MVXCropMarkPath &mark : std::as_const(_cropMarks))
        _outlines << strokedMark(mark);
    setDrawsContent(!_outlines.isEmpty());
    update();
}

QRectF MVXCropMarksView::cellMarksBounds(const MVXCellOutline &cell, int mode, bool isGridLayout)
{
    if (mode == 2 && isGridLayout)
        return {};
    QRectF bounds;
    // Stroked marks have both width and height, so plain united() is enough here, and the first
    // one replaces the null start.
    for (const MVXCropMarkPath &mark : cropMarksForCell(cell, mode))
        bounds = bounds.united(strokedMark(mark).boundingRect());
    return bounds;
}

QList<MVXCropMarkPath> MVXCropMarksView::cropMarksForCell(const MVXCellOutline &cell, int mode)
{
    if (mode < 1 || mode > 3)
        return {};
    const double a = cell.rotation;
    // An unturned frame of 110 × 60 at the origin becomes 101 × 51 at (4.5, 4.5).
    const QRectF r = MVXRectTools::insetRectRotatedByDegreesDxDy(cell.frame, a, 4.5, 4.5);
    const auto p = corners(r, r.topLeft(), a);
    MVXCropMarkPath mark;
    mark.path.setFillRule(Qt::OddEvenFill);
    if (mode == 3) {
        mark.dashed = true;
        // Goes top left, bottom left, bottom right, top right. Taking the corners in index order
        // would cross the outline over itself.
        mark.path.moveTo(p[0]);
        mark.path.lineTo(p[2]);
        mark.path.lineTo(p[3]);
        mark.path.lineTo(p[1]);
        mark.path.closeSubpath();
        return {mark};
    }
    // Inside the cell (mode 1) or prolonging its edges outwards (mode 2).
    const double d = mode == 1 ? markLength : -markLength;
    // Both helper rectangles turn about the top left of `r`, not their own, so that their corners
    // stay in line with the turned edges of the cell.
    const auto h = corners(QRectF(r.x() + d, r.y(), r.width() - 2.0 * d, r.height()), r.topLeft(), a);
    const auto v = corners(QRectF(r.x(), r.y() + d, r.width(), r.height() - 2.0 * d), r.topLeft(), a);
    const auto segment = [&](const QPointF &from, const QPointF &to) {
        mark.path.moveTo(from);
        mark.path.lineTo(to);
    };
    segment(p[0], h[0]);
    segment(h[1], p[1]);
    segment(p[2], h[2]);
    segment(h[3], p[3]);
    segment(p[0], v[0]);
    segment(v[2], p[2]);
    segment(p[1], v[1]);
    segment(v[3], p[3]);
    return {mark};
}

QList<MVXCropMarkPath> MVXCropMarksView::gridMarks(const QList<MVXCellOutline> &cells, const QRectF &c)
{
    // Each grid line once, marked by the first cell that has it.
    QList<QString> keys;
    // The hash finds a line already marked; `keys` keeps the order of first appearance, which a
    // QHash does not.
    QHash<QString, MVXCropMarkPath> marks;
    const auto addLine = [&](const QString &key, bool vertical, double at) {
        if (marks.contains(key))
            return;
        MVXCropMarkPath mark;
        if (vertical) {
            // Two marks for each line, running inwards from opposite edges: with `c` from 0 to 800
            // they cover 0 to 20 and 780 to 800.
            mark.path.moveTo(at, c.top());
            mark.path.lineTo(at, c.top() + markLength);
            mark.path.moveTo(at, c.bottom() - markLength);
            mark.path.lineTo(at, c.bottom());
        } else {
            mark.path.moveTo(c.left(), at);
            mark.path.lineTo(c.left() + markLength, at);
            mark.path.moveTo(c.right() - markLength, at);
            mark.path.lineTo(c.right(), at);
        }
        keys << key;
        marks.insert(key, mark);
    };
    for (const MVXCellOutline &cell : cells) {
        const QRectF r = MVXRectTools::insetRectRotatedByDegreesDxDy(cell.frame, cell.rotation, 5.0, 5.0);
        // Keys are rounded to a tenth of a point, so edges at 200.02 and 200.04 count as one line.
        // Marks lie half a point outside the cell that comes first: if its right edge is at 200.0,
        // the mark stands at 200.5, and a neighbour's left edge at 200.0, which would give 199.5,
        // is dropped.
        addLine(QString::asprintf("v-%.1f", r.x()), true, r.x() - 0.5);
        addLine(QString::asprintf("v-%.1f", r.x() + r.width()), true, r.x() + r.width() + 0.5);
        addLine(QString::asprintf("h-%.1f", r.y()), false, r.y() - 0.5);
        addLine(QString::asprintf("h-%.1f", r.y() + r.height()), false, r.y() + r.height() + 0.5);
    }
    QList<MVXCropMarkPath> list;
    for (const QString &key : std::as_const(keys))
        list << marks.value(key);
    return list;
}

QRectF MVXCropMarksView::cropMarksBoundingRect() const
{
    // Measures the bare paths, so the stroke's 0.25 points on either side are left out, unlike in
    // cellMarksBounds().
    QRectF united;
    for (const MVXCropMarkPath &mark : _cropMarks)
        united = unionIgnoringEmpty(united, mark.path.boundingRect());
    return united;
}

void MVXCropMarksView::paintNode(QPainter &painter, const MVXRenderContext &)
{
    // Filled outlines rather than stroked lines: print bands then equal a
    // one-shot render of the page bit for bit.
    for (const QPainterPath &outline : std::as_const(_outlines))
        painter.fillPath(outline, Qt::black);
}
