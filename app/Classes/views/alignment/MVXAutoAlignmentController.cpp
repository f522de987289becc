/*
 * Builds the lines a moving cell can snap to and corrects proposed rectangles and points against
 * them. The align methods share one path: scan hides the automatic lines and picks at most one
 * horizontal and one vertical match, then the caller shows the line it uses, shifts the geometry
 * and repaints the overlay. scan sees just the lines the overlay already holds, so
 * fillWithPaperAndCells has to run before a move.
 */
#include "views/alignment/MVXAutoAlignmentController.h"

#include "layout/geometry/MVXRectTools.h"
#include "views/alignment/MVXAlignmentLine.h"
#include "views/alignment/MVXAutoAlignmentDelegate.h"
#include "views/cells/MVXCellContainerView.h"

#include <cmath>

namespace {

// The nearest whole number to v + 0.5, halves away from zero.
double roundUp(double v)
{
    // A positive whole number moves up as well: 10.0 and 10.5 both give 11, while -10.0 gives -10.
    return std::round(v + 0.5);
}

// New lines start hidden; an align method shows one when it matches.
MVXAutoAlignmentView::Line makeLine(const QPointF &start, const QPointF &end, bool isEdge, bool isHorizontal)
{
    return std::make_shared<MVXAlignmentLine>(start, end, false, isEdge, isHorizontal);
}

} // namespace

MVXAutoAlignmentController::MVXAutoAlignmentController(QGraphicsItem *overlayParent)
    : _view(new MVXAutoAlignmentView(overlayParent))
{
    _view->setController(this);
    _view->setAlignmentColor(_alignmentColor);
}

MVXAutoAlignmentController::~MVXAutoAlignmentController()
{
    // The parent item may have deleted the overlay already; the QPointer is then null and the
    // delete does nothing.
    delete _view.data();
}

void MVXAutoAlignmentController::setAlignmentColor(const QColor &color)
{
    _alignmentColor = color;
    if (_view)
        _view->setAlignmentColor(color);
}

// --- Automatic lines

void MVXAutoAlignmentController::fillWithPaperAndCells(const QRectF &paper, bool rollPaper,
                                                       const QList<QRectF> &otherCells)
{
    if (!_view)
        return;
    _view->removeAllLines();
    const QRectF &r = paper;
    // The paper's centre lines lie on half points, the cells' on whole ones.
    if (!rollPaper) {
        // For paper from 0 to 842 the centre 421 becomes 422 - 0.5 = 421.5. The line is flagged as
        // an edge, so it wins a near tie against another cell's centre line.
        const double y = roundUp(r.center().y()) - 0.5;
        _view->addLine(makeLine(QPointF(roundUp(r.left()) - 0.5, y), QPointF(roundUp(r.right()) - 0.5, y), true, true));
    }
    const double x = roundUp(r.center().x()) - 0.5;
    _view->addLine(makeLine(QPointF(x, roundUp(r.top()) - 0.5), QPointF(x, roundUp(r.bottom()) - 0.5), true, false));

    // Lines of other cells span the whole paper, not just the cell they come from.
    const auto horizontal = [&](double y, bool isEdge) {
        _view->addLine(makeLine(QPointF(roundUp(r.left()), y), QPointF(roundUp(r.right()), y), isEdge, true));
    };
    const auto vertical = [&](double x, bool isEdge) {
        _view->addLine(makeLine(QPointF(x, roundUp(r.top())), QPointF(x, roundUp(r.bottom())), isEdge, false));
    };
    for (const QRectF &q : otherCells) {
        // Both settings are read only while the lines are built, so a change takes effect at the
        // next fill.
        if (_alignOnCenter) {
            horizontal(roundUp(q.center().y()), false);
            vertical(roundUp(q.center().x()), false);
        }
        if (_alignOnEdges) {
            horizontal(roundUp(q.top()), true);
            horizontal(roundUp(q.bottom()), true);
            vertical(roundUp(q.left()), true);
            vertical(roundUp(q.right()), true);
        }
    }
}

void MVXAutoAlignmentController::stopAligning()
{
    if (_view)
        _view->removeAllLines();
}

// --- Snapping

void MVXAutoAlignmentController::scan(const QList<double> &ys, const QList<double> &xs, qsizetype area,
                                      const QGraphicsItem *space, bool zeroCounts, Match &horizontal, Match &vertical)
{
    if (!_view)
        return;
    for (const MVXAutoAlignmentView::Line &line : _view->getLines()) {
        // Clears what the previous pass showed. This comes before the page test, so manual lines
        // of other pages stay visible although they cannot match.
        line->setIsVisible(line->isManual());
        if (line->isManual() && line->area() != area)
            continue;
        // One converted point is enough, since only its coordinate across the line is compared. It
        // is stored because the callers compute their shift from it.
        const QPointF at = space ? space->mapFromItem(_view, line->start()) : line->start();
        line->setConvertedStart(at);
        const bool isHorizontal = line->isHorizontal();
        const QList<double> &candidates = isHorizontal ? ys : xs;
        Match &best = isHorizontal ? horizontal : vertical;
        const auto along = [isHorizontal](const QPointF &p) { return isHorizontal ? p.y() : p.x(); };
        for (int i = 0; i < candidates.size(); ++i) {
            const double c = candidates.at(i);
            // alignResizedRect passes 0 for edges that do not move; alignPoint sets zeroCounts
            // because its 0 is a real coordinate.
            if (c == 0.0 && !zeroCounts)
                continue;
            const double d = std::abs(along(at) - c);
            // The reach is exclusive: a line exactly 7 points away does not match.
            if (!(d < snappingDistance))
                continue;
            if (!best) {
                best = Match{line, i};
                continue;
            }
            // Measures the best line so far against the current candidate, not against the one it
            // matched. For the same line d equals e, so the first matching candidate keeps its
            // index.
            const double e = std::abs(along(best.line->convertedStart()) - c);
            const bool manualWins = line->isManual() && !best.line->isManual();
            const bool edgeWins = std::abs(d - e) < 0.5 && line->isEdge() && !best.line->isEdge();
            // For a candidate at 100, a line at 98 (distance 2) is replaced by a later one at 95
            // (distance 5). A centre line at 102 also loses to a later edge line at 98.2, although
            // that one is nearer, because the distances differ by only 0.2.
            if (manualWins || d > e || edgeWins)
                best = Match{line, i};
        }
    }
}

// Matches the upright box around the rotated rectangle but moves the rectangle itself by the same
// offset: a box top at 103 and a line at 100 shift it by -3. Both axes may snap in one call,
// unlike in the other two align methods.
QRectF MVXAutoAlignmentController::alignRect(const QRectF &rect, double rotation, qsizetype area,
                                             const QGraphicsItem *space)
{
    const QRectF b = MVXRectTools::boundingRectForRectRotatedByDegrees(rect, rotation);
    const QList<double> ys{b.top(), b.bottom(), b.center().y()};
    const QList<double> xs{b.left(), b.right(), b.center().x()};
    Match h, v;
    scan(ys, xs, area, space, false, h, v);
    QRectF r = rect;
    if (h) {
        h.line->setIsVisible(true);
        r.translate(0, h.line->convertedStart().y() - ys.at(h.index));
    }
    if (v) {
        v.line->setIsVisible(true);
        r.translate(v.line->convertedStart().x() - xs.at(v.index), 0);
    }
    if (_view)
        _view->update();
    return r;
}

// Snaps one moving edge of the upright box, adjusts that box and fits the rotated rectangle back
// into it. dx and dy are candidate minus line, the opposite sign to the shift in alignRect.
QRectF MVXAutoAlignmentController::alignResizedRect(const QRectF &rect, double rotation, qsizetype area,
                                                    qint32 position, bool proportional, const QGraphicsItem *space)
{
    const QRectF b = MVXRectTools::boundingRectForRectRotatedByDegrees(rect, rotation);
    const bool centre = position == MVXResizeCenter;
    const auto moves = [&](qint32 bit) { return centre || (position & bit) != 0; };
    // Only the moving edges are candidates; 0 stands for none.
    const QList<double> ys{moves(MVXResizeTop) ? b.top() : 0.0, moves(MVXResizeBottom) ? b.bottom() : 0.0, 0.0};
    const QList<double> xs{moves(MVXResizeLeft) ? b.left() : 0.0, moves(MVXResizeRight) ? b.right() : 0.0, 0.0};
    Match h, v;
    scan(ys, xs, area, space, false, h, v);
    if (h && v) {
        // Only the nearer axis snaps; a tie keeps the horizontal line.
        const double dh = std::abs(ys.at(h.index) - h.line->convertedStart().y());
        const double dv = std::abs(xs.at(v.index) - v.line->convertedStart().x());
        // The dropped line stays hidden, because only the surviving match is made visible below.
        if (dh > dv)
            h = Match{};
        else
            v = Match{};
    }
    double dx = 0.0;
    double dy = 0.0;
    if (h) {
        h.line->setIsVisible(true);
        dy = ys.at(h.index) - h.line->convertedStart().y();
        // The other axis follows in the ratio of the unrotated rectangle: at 200 by 100, dy = 3
        // gives dx = 6. A zero height skips this and leaves dx at 0.
        if (proportional && rect.height() != 0)
            dx = dy * rect.width() / rect.height();
    } else if (v) {
        v.line->setIsVisible(true);
        dx = xs.at(v.index) - v.line->convertedStart().x();
        if (proportional && rect.width() != 0)
            dy = dx * rect.height() / rect.width();
    } else {
        // Returns the input itself when nothing matched, without the detour through the bounding
        // box.
        if (_view)
            _view->update();
        return rect;
    }
    double x = b.x(), y = b.y(), w = b.width(), hh = b.height();
    switch (position) {
    // The opposite edge must stay put: with the top at 103 and a line at 100, dy is 3, so y drops
    // by 3 and the height grows by 3.
    case MVXResizeTop: y -= dy; hh += dy; break;
    case MVXResizeRight: w -= dx; break;
    case MVXResizeTop | MVXResizeRight:
        // A positive delta enlarges the box at the top but shrinks it at the right. The matched
        // axis therefore sets the direction, and the other one follows it so that both grow or
        // both shrink.
        if (h) { y -= dy; w += dx; hh += dy; } else { y += dy; w -= dx; hh -= dy; }
        break;
    case MVXResizeBottom: hh -= dy; break;
    case MVXResizeBottom | MVXResizeRight: w -= dx; hh -= dy; break;
    case MVXResizeLeft: x -= dx; w += dx; break;
    case MVXResizeTop | MVXResizeLeft: x -= dx; y -= dy; w += dx; hh += dy; break;
    case MVXResizeBottom | MVXResizeLeft:
        // The same rule as for the top right corner: a match on the left edge enlarges the box,
        // one on the bottom edge shrinks it.
        if (v) { x -= dx; w += dx; hh += dy; } else { x += dx; w -= dx; hh -= dy; }
        break;
    case MVXResizeCenter: {
        // The matched edge lands on its line and the opposite one moves as
        // far the other way, so the box keeps its centre.
        const bool first = (h ? h.index : v.index) == 0;
        const double sx = first ? dx : -dx;
        const double sy = first ? dy : -dy;
        x -= sx; w += 2 * sx;
        y -= sy; hh += 2 * sy;
        break;
    }
    default: break;
    }
    const QRectF r = MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(rect, rotation, QRectF(x, y, w, hh));
    if (_view)
        _view->update();
    return r;
}

QPointF MVXAutoAlignmentController::alignPoint(const QPointF &point, qsizetype area, const QGraphicsItem *space)
{
    Match h, v;
    // Each axis has a single candidate, so the match index is not needed afterwards.
    scan({point.y()}, {point.x()}, area, space, true, h, v);
    if (h && v) {
        // Only the nearer axis snaps, and a tie keeps the horizontal line. For (50, 104) with
        // lines at y 100 and x 52, the distances are 4 and 2, so the result is (52, 104).
        if (std::abs(point.y() - h.line->convertedStart().y()) > std::abs(point.x() - v.line->convertedStart().x()))
            h = Match{};
        else
            v = Match{};
    }
    QPointF q = point;
    if (h) {
        h.line->setIsVisible(true);
        q.setY(h.line->convertedStart().y());
    } else if (v) {
        v.line->setIsVisible(true);
        q.setX(v.line->convertedStart().x());
    }
    if (_view)
        _view->update();
    return q;
}

// --- Manual lines

QList<QRectF> MVXAutoAlignmentController::getAlignmentAreas() const
{
    return _delegate ? _delegate->getPossibleAlignmentAreas() : QList<QRectF>();
}

// Only tells the delegate and leaves the overlay alone; without a delegate the request is dropped.
void MVXAutoAlignmentController::addLine(const MVXAutoAlignmentView::Line &line)
{
    if (_delegate)
        _delegate->addAlignmentLine(line);
}

void MVXAutoAlignmentController::removeLine(const MVXAutoAlignmentView::Line &line)
{
    if (_delegate)
        _delegate->removeAlignmentLine(line);
}

// Bypasses the delegate, the reverse of addLine.
void MVXAutoAlignmentController::addManualLine(const MVXAutoAlignmentView::Line &line)
{
    if (_view)
        _view->addLine(line);
}
