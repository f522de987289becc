#pragma once

#include "scene/MVXCanvasNode.h"
#include "layout/geometry/MVXEdgeInsets.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

class MVXGuide;
class MVXGuideViewController;

// The transparent layer over a page that draws its cut guides (a dashed
// line between a cutter icon at the left and an add button at the right)
// and lets the user drag them: a guide follows the mouse and is stored where
// it is released; released outside the paper it is deleted, with a puff; a
// drag from the add button makes a copy at the release point. Presses away
// from every guide pass on to the page and its cells.
//
// It covers the page view: its coordinates are the page view's. GUI thread only.
class MVXGuideView : public MVXCanvasNode
{
    Q_OBJECT

public:
    // `controller` owns the view.
    explicit MVXGuideView(MVXGuideViewController *controller);
    ~MVXGuideView() override;

    static QColor guideColor();
    static QColor manualGuideColor();
    static QColor highlightedGuideColor();
    static QList<qreal> lineDashPattern();

    MVXGuideViewController *viewController() const { return _viewController; }
    void setViewController(MVXGuideViewController *controller) { _viewController = controller; }
    MVXEdgeInsets edgeInsets() const { return _edgeInsets; }
    void setEdgeInsets(const MVXEdgeInsets &insets) { _edgeInsets = insets; }

    void moveGuideToPosition(MVXGuide *guide, qint64 position);
    void refreshGuide(const MVXGuide *guide);

    QRectF cutterRectForGuide(const MVXGuide &guide) const;
    QRectF addCutRectForGuide(const MVXGuide &guide) const;
    // Whether `point` lies across the paper from the guide's point of view
    // (between the top and bottom insets for a horizontal guide), ends included.
    bool isInteriorPointForGuide(const QPointF &point, const MVXGuide &guide) const;

    // The copy being dragged out of an add button; nullptr otherwise.
    const MVXGuide *pendingGuide() const { return _pendingGuide.get(); }

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

signals:
    // A guide was dropped off the paper at `scenePoint` and deleted.
    void guideDiscarded(const QPointF &scenePoint);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    struct Tracking;
    void drawGuide(QPainter &painter, const MVXGuide &guide) const;
    double along(const QPointF &point, const MVXGuide &guide) const;
    Qt::CursorShape dragCursor() const;
    void endTracking();

    MVXGuideViewController *_viewController = nullptr;
    MVXEdgeInsets _edgeInsets;
    std::unique_ptr<MVXGuide> _pendingGuide;
    std::unique_ptr<Tracking> _tracking;
};
