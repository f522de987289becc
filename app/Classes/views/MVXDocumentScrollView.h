#pragma once

#include <QGraphicsView>
#include <QPointer>

class MVXRulerView;
class MVXScheduler;
namespace platform {
class NotificationCenter;
}

// The scrolling canvas of a document window: a graphics view over the scene
// of the document's pages, on a grey desk. Its transform is the zoom; scene
// units are document points. It tells its controller when its size changes.
//
// It owns the two rulers, which sit in its margins above and left of the
// canvas while they are shown, and places the blue markers of the selected
// cell on them.
//
// A drag on the canvas whose pointer leaves the visible area scrolls it
// towards the pointer and keeps doing so, as long as the pointer stands
// outside and the drag goes on, re-sending the drag's last movement after
// each step so that what is dragged follows.
//
// Before each paint, and before the pointer reaches into the canvas, it says
// which area it shows (areaNeeded), so that what lies there can be made first.
//
// After each paint it tells the image cache which pictures it shows
// (MVXImageCache::setShownOwners): those decode first and keep their
// bitmaps. GUI thread only.
class MVXDocumentScrollView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MVXDocumentScrollView(QGraphicsScene *scene, QWidget *parent = nullptr);
    ~MVXDocumentScrollView() override;

    // Width of the vertical scroller, which is always shown.
    int verticalScrollerWidth() const;

    // The scroll position: the viewport's top-left corner in zoomed document
    // coordinates (viewport pixels).
    QPointF contentBoundsOrigin() const;

    // --- Rulers
    // Makes both rulers, once, with their zeros at `origin` (document points);
    // they stay hidden until setRulersVisible. `center` announces changes of
    // the user's unit and outlives the scroll view.
    void addRulersWithOrigin(const QPointF &origin, platform::NotificationCenter &center);
    MVXRulerView *horizontalRuler() const;
    MVXRulerView *verticalRuler() const;
    bool rulersVisible() const { return _rulersVisible; }
    // Shows or hides both rulers; the canvas gives them room or takes it back.
    void setRulersVisible(bool visible);
    // The paper of the current page (document points) becomes the rulers'
    // zero and active area.
    void updateRulers(const QRectF &paper);
    void setZoomFactor(double factor);
    // Markers at the edges and the middle of `rect` (scroll view coordinates)
    // on both rulers.
    void updateMarkers(const QRectF &rect);
    void clearMarkers();

    // --- Autoscroll
    // The delay between the steps of an autoscroll, seconds.
    static constexpr double autoscrollInterval = 0.05;
    // `scheduler` times the repeated steps and must outlive the view;
    // without one a drag scrolls once per movement of the pointer.
    void setAutoscrollScheduler(MVXScheduler *scheduler);
    // The pointer of a drag on the canvas is at `globalPosition` with
    // `buttons` and `modifiers` held: outside the visible area the canvas
    // scrolls towards it and goes on scrolling; back inside it stops.
    void autoscrollForDragAt(const QPoint &globalPosition, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers);
    // The drag ended.
    void stopAutoscroll();
    // A further step is due.
    bool isAutoscrolling() const;

signals:
    void frameResized();
    // The viewport is about to be painted, or the pointer, a drag or a tool
    // tip reaches into it: `visible` (scene coordinates) is what it shows.
    void areaNeeded(const QRectF &visible);
    // The canvas scrolled.
    void contentBoundsChanged();
    // The viewport was painted.
    void painted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    // A tooltip about to show: the cells under it make theirs first.
    bool viewportEvent(QEvent *event) override;

private:
    void noteShownPictures();
    void placeRulers();
    // Scrolls just far enough to show the point under `globalPosition`;
    // false when the canvas cannot scroll that way any more.
    bool scrollTowards(const QPoint &globalPosition);
    void autoscrollStep();
    void scheduleAutoscrollStep();
    bool isInsideViewport(const QPoint &globalPosition) const;
    QString autoscrollTaskKey() const;

    QPointer<MVXRulerView> _horizontalRuler;
    QPointer<MVXRulerView> _verticalRuler;
    bool _rulersVisible = false;
    QPointer<MVXScheduler> _autoscrollScheduler;
    QPoint _autoscrollPointer;
    Qt::MouseButtons _autoscrollButtons;
    Qt::KeyboardModifiers _autoscrollModifiers;
    // A step is scrolling or re-sending the movement: the movements this
    // brings back to the drag only update the pointer.
    bool _autoscrollStepping = false;
};
