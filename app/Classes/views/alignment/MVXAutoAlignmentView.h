#pragma once

#include "scene/MVXCanvasNode.h"

#include <QColor>
#include <QList>

#include <memory>

class MVXAlignmentLine;
class MVXAutoAlignmentController;

// The transparent overlay over the whole canvas that holds the alignment
// lines, draws the matched automatic lines and every manual line, and lets
// the user pull manual lines out of the rulers and drag them. Only the bands
// of manual lines take presses; everywhere else presses reach the pages and
// cells below. The list's order matters: drawing, hits and snapping walk it
// front to back. GUI thread only.
class MVXAutoAlignmentView : public MVXCanvasNode
{
    Q_OBJECT

public:
    using Line = std::shared_ptr<MVXAlignmentLine>;

    explicit MVXAutoAlignmentView(QGraphicsItem *parent = nullptr);
    ~MVXAutoAlignmentView() override;

    // Not owned; the controller owns the view's life.
    MVXAutoAlignmentController *controller() const { return _controller; }
    void setController(MVXAutoAlignmentController *controller) { _controller = controller; }
    QColor alignmentColor() const { return _alignmentColor; }
    void setAlignmentColor(const QColor &color);

    const QList<Line> &getLines() const { return _lines; }
    void addLine(const Line &line);
    // Removes every automatic line; manual lines keep their order.
    void removeAllLines();
    // Removes the manual lines not in `lines` (but not one being dragged).
    void keepOnlyManualLines(const QList<Line> &lines);
    // The last manual line whose band holds `point`; nullptr when none does.
    Line nearestManualLineToPoint(const QPointF &point) const;

    // --- Dragging a manual line: it follows the pointer (the view's
    // coordinates) across the whole overlay, and is dropped on the page
    // under the release, or discarded outside every page.
    void startTracking(const Line &line);
    void trackLineTo(const QPointF &point);
    void endTrackingAt(const QPointF &point);
    Line trackedLine() const { return _trackedLine; }

    QPainterPath shape() const override;
    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void linesChanged();

    MVXAutoAlignmentController *_controller = nullptr;
    QColor _alignmentColor = Qt::blue;
    QList<Line> _lines;
    Line _trackedLine;
};
