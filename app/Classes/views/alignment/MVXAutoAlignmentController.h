#pragma once

#include "views/alignment/MVXAutoAlignmentView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>

class MVXAutoAlignmentDelegate;
class QGraphicsItem;

// Snapping of moved and resized cells to alignment lines, for one canvas.
// When a cell starts moving it builds the automatic lines of its page: the
// paper's centre lines (no horizontal one on roll paper) and, as the
// settings ask, the centre lines and edges of the page's other cells. Each
// proposed rectangle is then corrected so that its best matching edge or
// centre lies on a line within 7 points, and the matched lines are drawn.
// Manual lines stay in the overlay; their storage as guide lines of a page
// goes through the delegate.
//
// Deliberate rules of the match, relied on by users' habits: of two lines in
// reach the farther wins (not the nearer), a manual line wins over an
// automatic one listed before it, an edge line wins a tie within half a point
// over a line that is not an edge, and a candidate coordinate of exactly 0
// never snaps. GUI thread only.
class MVXAutoAlignmentController
{
public:
    // The reach of a line, points.
    static constexpr double snappingDistance = 7.0;

    // Makes the overlay as a child of `overlayParent` (the canvas's document view).
    explicit MVXAutoAlignmentController(QGraphicsItem *overlayParent = nullptr);
    ~MVXAutoAlignmentController();
    MVXAutoAlignmentController(const MVXAutoAlignmentController &) = delete;
    MVXAutoAlignmentController &operator=(const MVXAutoAlignmentController &) = delete;

    MVXAutoAlignmentView *view() const { return _view; }
    MVXAutoAlignmentDelegate *delegate() const { return _delegate; }
    void setDelegate(MVXAutoAlignmentDelegate *delegate) { _delegate = delegate; }
    bool alignOnEdges() const { return _alignOnEdges; }
    void setAlignOnEdges(bool align) { _alignOnEdges = align; }
    bool alignOnCenter() const { return _alignOnCenter; }
    void setAlignOnCenter(bool align) { _alignOnCenter = align; }
    QColor alignmentColor() const { return _alignmentColor; }
    void setAlignmentColor(const QColor &color);

    // --- Automatic lines
    // Replaces the automatic lines by those of a page whose paper lies at
    // `paper` and whose other cells' upright boxes lie at `otherCells`, all
    // in the overlay's coordinates.
    void fillWithPaperAndCells(const QRectF &paper, bool rollPaper, const QList<QRectF> &otherCells);
    // The automatic lines go; manual lines stay.
    void stopAligning();

    // --- Snapping. Rectangles and points are in the coordinates of `space`
    // (the item holding the cell's view; nullptr: the overlay's own); `area`
    // is the page's index, whose manual lines count.
    QRectF alignRect(const QRectF &rect, double rotation, qsizetype area, const QGraphicsItem *space);
    // `position`: the MVXResizePosition bits of the moving edges.
    QRectF alignResizedRect(const QRectF &rect, double rotation, qsizetype area, qint32 position, bool proportional,
                            const QGraphicsItem *space);
    QPointF alignPoint(const QPointF &point, qsizetype area, const QGraphicsItem *space);

    // --- Manual lines
    // The pages' frames in the overlay, in page order (none without a delegate).
    QList<QRectF> getAlignmentAreas() const;
    void addLine(const MVXAutoAlignmentView::Line &line);
    void removeLine(const MVXAutoAlignmentView::Line &line);
    // Shows a stored guide line's line without storing it again.
    void addManualLine(const MVXAutoAlignmentView::Line &line);

private:
    struct Match
    {
        MVXAutoAlignmentView::Line line;
        int index = -1;
        explicit operator bool() const { return line != nullptr; }
    };
    // Finds the best horizontal line for `ys` and vertical line for `xs`.
    void scan(const QList<double> &ys, const QList<double> &xs, qsizetype area, const QGraphicsItem *space,
              bool zeroCounts, Match &horizontal, Match &vertical);

    QPointer<MVXAutoAlignmentView> _view;
    MVXAutoAlignmentDelegate *_delegate = nullptr;
    QColor _alignmentColor = Qt::blue;
    bool _alignOnEdges = false;
    bool _alignOnCenter = false;
};
