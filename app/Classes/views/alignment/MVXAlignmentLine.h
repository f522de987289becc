#pragma once

#include <QPointF>
#include <QRectF>

// One line of the alignment overlay, in the overlay's coordinates (the
// canvas's document points, y down). Automatic lines (the paper's centre,
// the other cells' centres and edges) are drawn only while a moving cell
// matches them; manual lines, pulled from the rulers or stored with a page,
// are always drawn. GUI thread only.
class MVXAlignmentLine
{
public:
    MVXAlignmentLine(const QPointF &start, const QPointF &end, bool isVisible, bool isEdge, bool isHorizontal);

    QPointF start() const { return _start; }
    void setStart(const QPointF &start) { _start = start; }
    QPointF end() const { return _end; }
    void setEnd(const QPointF &end) { _end = end; }
    bool isVisible() const { return _isVisible; }
    void setIsVisible(bool visible) { _isVisible = visible; }
    // Counts as an edge when two lines are equally far.
    bool isEdge() const { return _isEdge; }
    bool isHorizontal() const { return _isHorizontal; }
    void setIsHorizontal(bool horizontal) { _isHorizontal = horizontal; }
    bool isManual() const { return _isManual; }
    void setIsManual(bool manual) { _isManual = manual; }
    // The page a manual line belongs to, in page order; -1 for none.
    qsizetype area() const { return _area; }
    void setArea(qsizetype area) { _area = area; }
    // `start` in the coordinates of the cell being snapped; valid during one snapping pass.
    QPointF convertedStart() const { return _convertedStart; }
    void setConvertedStart(const QPointF &point) { _convertedStart = point; }

    // The band 4 points thick centred on the line: where a press grabs it.
    QRectF frame() const;
    // Places the line across `rect` at `position` from its top or left edge.
    void adjustWithRectPosition(const QRectF &rect, double position);

private:
    QPointF _start;
    QPointF _end;
    QPointF _convertedStart;
    qsizetype _area = -1;
    bool _isVisible;
    bool _isEdge;
    bool _isHorizontal;
    bool _isManual = false;
};
