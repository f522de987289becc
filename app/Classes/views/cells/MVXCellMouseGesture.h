#pragma once

#include <QPointF>
#include <QPointer>
#include <Qt>

class MVXCellContainerView;

// One press of the left button on a cell, fed the pointer's movements until
// the release: dragging the body moves the cell (alone with alignment
// snapping, or with the other selected cells) or its picture; Alt at the
// press and at the first movement copies the cell first; a handle resizes
// the selected cells (proportionally with Shift or in cell mode, about the
// centre with Alt), or with Control held at the press turns them (45-degree
// steps with Shift, snapping to right angles unless Meta is held). Dragging
// a selected cell in cell mode beyond where it may go hands it to a drag of
// cells. The press opens a batch of cell edits and the release closes it,
// so the model is written once. Points are scene positions. GUI thread only.
class MVXCellMouseGesture
{
public:
    // The press; `container` must outlive the gesture.
    MVXCellMouseGesture(MVXCellContainerView &container, const QPointF &scenePos, Qt::KeyboardModifiers modifiers);

    // One movement of the pointer. False: the gesture is over (a drag of
    // cells took over: the alignment lines went and the cell stopped moving,
    // as at a release, and the drag closes the batch); later movements and
    // the release do nothing.
    bool mouseDragged(const QPointF &scenePos, Qt::KeyboardModifiers modifiers);
    // The release: alignment lines go, the cell stops moving, the batch closes.
    void mouseUp();

    // This single, upright cell snaps to alignment lines while it moves or resizes.
    bool isMovingAligned() const { return _isMovingAligned; }
    bool isMovingMultiple() const { return _isMovingMultiple; }
    // Snapping is allowed by the movement being handled (Alt turns it off).
    bool alignmentEnabled() const { return _alignmentEnabled; }
    bool isOver() const { return _over; }

    // The rotation `wanted` (degrees) snapped: to multiples of 45 with
    // `only45Degrees`, else with `doSnap` to a multiple of 90 within 5 degrees.
    static double snappedRotation(double wanted, bool only45Degrees, bool doSnap);

private:
    void moveWithMouseDelta(const QPointF &delta, bool altPressed);
    void moveContentWithDelta(const QPointF &delta);
    void rotateWithMouseDraggedPoint(const QPointF &point, const QPointF &previous, bool only45Degrees, bool doSnap);
    void resizeWithMouseDelta(const QPointF &delta, bool proportional, bool resizeFromCenter);
    void startsMovingOrResizing(bool multiple);
    // What a release ends besides the batch: the alignment lines go and the cell stops moving.
    void stopMoving();
    void startDrag(const QPointF &scenePos);
    QPointF framePoint(const QPointF &scenePos) const;

    QPointer<MVXCellContainerView> _container;
    QPointF _previousMouseDraggedPoint;
    QPointF _frameCenterOnMouseDown;
    qint32 _mouseDownHandle = -1;
    double _rotationWanted = 0.0;
    double _ratioOnMouseDown = 0.0;
    bool _commandKeyPressedOnMouseDown = false;
    bool _makeCopyOnDrag = false;
    bool _isMovingAligned = false;
    bool _isMovingMultiple = false;
    bool _alignmentEnabled = true;
    // A cell whose layout places it can only be dragged to another place.
    bool _dragOnly = false;
    bool _over = false;
};
