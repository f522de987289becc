/*
 * Turns pointer positions into edits of the selected cells or of this cell's frame. The
 * constructor records what must stay fixed for the gesture, such as the grabbed handle and the
 * rotation centre, and opens the batch of edits. Each mouseDragged() call then measures a delta
 * and hands it to the method that moves, shifts the picture, rotates or resizes.
 * _previousMouseDraggedPoint carries the reference point from one movement to the next, and _over
 * shuts out later input. mouseUp() closes the batch unless a drag of cells has taken over.
 */
#include "views/cells/MVXCellMouseGesture.h"

#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellDecorationView.h"
#include "views/cells/MVXCellViewHost.h"
#include "views/cells/MVXViewRotation.h"

#include <cmath>

namespace {

// Our Command key is Control, which leaves Meta to keep a rotation unsnapped.
constexpr Qt::KeyboardModifier commandKey = Qt::ControlModifier;
constexpr Qt::KeyboardModifier rawRotationKey = Qt::MetaModifier;

// The angle lies between -180 and 180: (0, 1) gives 90 and (-1, 0) gives 180.
double degreesOf(const QPointF &vector)
{
    return MVXRectTools::radiansToDegrees(std::atan2(vector.y(), vector.x()));
}

} // namespace

MVXCellMouseGesture::MVXCellMouseGesture(MVXCellContainerView &container, const QPointF &scenePos,
                                         Qt::KeyboardModifiers modifiers)
    : _container(&container)
{
    MVXCellViewHost *controller = container.host();
    if (!controller) {
        _over = true;
        return;
    }
    // Returns before the batch opens, which is why mouseUp() also leaves on _dragOnly: it would
    // otherwise close a batch this gesture never began.
    if (!controller->transformable() && container.movementType() == MVXCellMovementCell) {
        _dragOnly = true;
        return;
    }
    controller->page().operations().beginGlobalUpdatingCells();
    _previousMouseDraggedPoint = framePoint(scenePos);
    _mouseDownHandle = controller->gestures().activeDecorationHandle();
    _commandKeyPressedOnMouseDown = modifiers.testFlag(commandKey);
    // The pivot stays where it was at the press, so later angles are all measured about one point
    // even if the frame's own centre shifts.
    _frameCenterOnMouseDown = frameBoundingRectCenter(container);
    _rotationWanted = container.frameCenterRotation();
    _makeCopyOnDrag = modifiers.testFlag(Qt::AltModifier);
    // Without a content height the ratio is 0, which resizeWithMouseDelta() takes as no usable
    // proportion.
    const QRectF content = container.contentFrame();
    _ratioOnMouseDown = content.height() > 0 ? content.width() / content.height() : 0.0;
}

QPointF MVXCellMouseGesture::framePoint(const QPointF &scenePos) const
{
    // The parent's coordinates hold still while the cell moves or turns, so points from different
    // movements can be subtracted.
    const QGraphicsItem *superview = _container ? _container->parentItem() : nullptr;
    return superview ? superview->mapFromScene(scenePos) : scenePos;
}

bool MVXCellMouseGesture::mouseDragged(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    MVXCellViewHost *controller = _container ? _container->host() : nullptr;
    if (_over || !controller)
        return false;
    MVXCellContainerView &container = *_container;
    if (_dragOnly) {
        // The first movement settles it: a selected cell goes into a drag, an unselected one does
        // nothing, and the gesture is over either way.
        if (controller->isSelected())
            startDrag(scenePos);
        _over = true;
        return false;
    }
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    _alignmentEnabled = !alt;
    // Only the first movement of a gesture may copy, and only with Alt still held.
    if (alt && _makeCopyOnDrag && _mouseDownHandle == MVXCellHandleNone)
        controller->gestures().makeCopyOfCell();
    _makeCopyOnDrag = false;
    // An unselected cell ignores the movement, but the gesture stays open so that the release
    // still closes the batch.
    if (!controller->isSelected())
        return true;

    const QPointF cur = framePoint(scenePos);
    const QPointF curV = container.mapFromScene(scenePos);
    QPointF delta;
    QPointF deltaV;
    if (_mouseDownHandle != MVXCellHandleNone) {
        // The pointer's offset from the handle's centre, which moves with the cell.
        const MVXCellDecorationView *decoration = container.decorationView();
        const QPointF p1 = container.mapFromItem(decoration, container.rectForHandle(_mouseDownHandle).center());
        delta = cur - container.mapToParent(p1);
        deltaV = curV - p1;
    } else {
        // The view may have moved or turned since the previous movement.
        delta = cur - _previousMouseDraggedPoint;
        deltaV = curV - container.mapFromParent(_previousMouseDraggedPoint);
    }
    // Rotation needs the old point, so it is kept aside. The new one is stored before the move
    // because moveWithMouseDelta() corrects it afterwards.
    const QPointF previous = _previousMouseDraggedPoint;
    _previousMouseDraggedPoint = cur;
    controller->gestures().setMoving(true);

    const qint32 type = container.movementType();
    if (_mouseDownHandle == MVXCellHandleNone) {
        // The pointer is tested, not the cell: the cell is held inside this frame and could not
        // leave it by itself.
        const QRectF c = controller->page().constrainingFrame();
        const bool outside = cur.x() < c.left() || cur.x() > c.right() || cur.y() < c.top() || cur.y() > c.bottom();
        if (type == MVXCellMovementCell && controller->transformable() && outside) {
            // The drag takes the rest of the gesture, its release included.
            stopMoving();
            startDrag(scenePos);
            _over = true;
            return false;
        }
        if (controller->transformable() && type == MVXCellMovementCell)
            moveWithMouseDelta(delta, alt);
        else
            moveContentWithDelta(delta);
    } else if (_commandKeyPressedOnMouseDown) {
        rotateWithMouseDraggedPoint(cur, previous, modifiers.testFlag(Qt::ShiftModifier),
                                    !modifiers.testFlag(rawRotationKey));
    } else {
        resizeWithMouseDelta(deltaV, modifiers.testFlag(Qt::ShiftModifier) || type == MVXCellMovementCell, alt);
    }
    return true;
}

void MVXCellMouseGesture::mouseUp()
{
    MVXCellViewHost *controller = _container ? _container->host() : nullptr;
    if (_over || _dragOnly || !controller)
        return;
    // Set first, so a second release cannot close the batch twice.
    _over = true;
    stopMoving();
    controller->page().operations().endGlobalUpdatingCells();
}

void MVXCellMouseGesture::stopMoving()
{
    MVXCellViewHost &controller = *_container->host();
    _isMovingMultiple = false;
    if (_isMovingAligned) {
        _isMovingAligned = false;
        controller.gestures().stopMoving();
    }
    controller.gestures().setMoving(false);
}

void MVXCellMouseGesture::startDrag(const QPointF &scenePos)
{
    MVXCellViewHost *controller = _container->host();
    controller->gestures().startDraggingWithMouseLocation(_container->mapFromScene(scenePos));
}

void MVXCellMouseGesture::startsMovingOrResizing(bool multiple)
{
    // The first movement decides between single and multiple for the rest of the gesture. It also
    // keeps startMoving() to one call, which stopMoving() later matches.
    if (_isMovingAligned || _isMovingMultiple)
        return;
    _isMovingMultiple = multiple;
    _isMovingAligned = !multiple;
    if (_isMovingAligned)
        _container->host()->gestures().startMoving();
}

void MVXCellMouseGesture::moveWithMouseDelta(const QPointF &delta, bool altPressed)
{
    MVXCellViewHost &controller = *_container->host();
    startsMovingOrResizing(controller.page().selectedCellCount() > 1);
    if (_isMovingMultiple) {
        controller.page().translateSelectedCellViewsByDelta(QSizeF(delta.x(), delta.y()));
        return;
    }
    // The place is proposed, snapped, then fitted into the constraining frame. If the left edge is
    // at 100, the pointer moves 3 and the snap returns 100, the cell stays and the reference point
    // falls 3 behind the pointer. A further 2 then gives a delta of 5 and proposes 105.
    const QRectF c0 = _container->containerFrame();
    const QRectF p = c0.translated(delta);
    const QRectF a = controller.gestures().movingToWithAlignment(p, !altPressed);
    const QRectF f = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(a, _container->frameCenterRotation(),
                                                                           controller.page().constrainingFrame());
    // The next movement proposes the place under the pointer again: a snap
    // holds only while the pointer stays within reach of the line.
    _previousMouseDraggedPoint += f.topLeft() - p.topLeft();
    _container->setContentFrame(_container->contentFrame().translated(f.topLeft() - c0.topLeft()));
}

void MVXCellMouseGesture::moveContentWithDelta(const QPointF &delta)
{
    // The picture's offset counts y upwards.
    _container->host()->page().operations().moveSelectedCellContentsByDelta(QSizeF(delta.x(), -delta.y()));
}

double MVXCellMouseGesture::snappedRotation(double wanted, bool only45Degrees, bool doSnap)
{
    double m = wanted;
    if (only45Degrees) {
        // fmod keeps the sign of the angle, hence the separate negative branch: 70 leaves 25 and
        // goes up to 90, while -70 leaves -25 and goes down to -90.
        const double o = std::fmod(m, 45.0);
        if (o >= -22.5 && o <= 22.5)
            m -= o;
        else if (o < 0)
            m -= 45.0 + o;
        else
            m += 45.0 - o;
    } else if (doSnap) {
        // An angle just short of a right angle leaves a remainder near 90, not near 0: 87 gains 3
        // and becomes 90. At 80 neither range matches and the angle stays.
        const double o = std::fmod(m, 90.0);
        if (o >= -5.0 && o <= 5.0)
            m -= o;
        else if (o >= 85.0)
            m += 90.0 - o;
        else if (o <= -85.0)
            m -= 90.0 + o;
    }
    return m;
}

void MVXCellMouseGesture::rotateWithMouseDraggedPoint(const QPointF &point, const QPointF &previous,
                                                      bool only45Degrees, bool doSnap)
{
    const QPointF c = _frameCenterOnMouseDown;
    // The unsnapped angle is accumulated, so small movements add up until they leave a snap.
    // Crossing from 179 to -179 adds -358 instead of 2, which is the same direction a whole turn
    // apart.
    _rotationWanted += degreesOf(point - c) - degreesOf(previous - c);
    _container->host()->page().operations().rotateSelectedCells(
        snappedRotation(_rotationWanted, only45Degrees, doSnap));
}

void MVXCellMouseGesture::resizeWithMouseDelta(const QPointF &delta, bool proportional, bool resizeFromCenter)
{
    // Keeps the handle within the bounds of the rules table below.
    if (_mouseDownHandle < MVXCellHandleTopLeft || _mouseDownHandle > MVXCellHandleLeft)
        return;
    MVXCellViewHost &host = *_container->host();
    // A rotated cell counts as multiple here, which keeps alignment snapping off for it.
    startsMovingOrResizing(host.page().selectedCellCount() > 1 || _container->frameCenterRotation() != 0);
    struct Rule
    {
        qint32 position;
        double sx, sy; // signs of the deltas: moving away from the cell grows it
    };
    // Indexed by the handle's value, so the rows must stay in handle order, clockwise from the top
    // left.
    static constexpr Rule rules[] = {
        {MVXResizeTop | MVXResizeLeft, -1, -1},    {MVXResizeTop, 0, -1},   {MVXResizeTop | MVXResizeRight, 1, -1},
        {MVXResizeRight, 1, 0},                    {MVXResizeBottom | MVXResizeRight, 1, 1},
        {MVXResizeBottom, 0, 1},                   {MVXResizeBottom | MVXResizeLeft, -1, 1},
        {MVXResizeLeft, -1, 0},
    };
    const Rule &rule = rules[_mouseDownHandle];
    const qint32 position = resizeFromCenter ? qint32(MVXResizeCenter) : rule.position;
    // Dragging the left handle 10 to the left gives -10 * -1, a growth of 10. The signs come from
    // the grabbed handle even when the resize is about the centre.
    double dx = delta.x() * rule.sx;
    double dy = delta.y() * rule.sy;
    // The width leads: with a ratio of 1.5, a dx of 30 gives a dy of 20, whatever the pointer did
    // vertically.
    if (proportional)
        dy = _ratioOnMouseDown > 0 ? dx / _ratioOnMouseDown : 0.0;
    host.page().operations().resizeSelectedCellsProportionalPosition(QSizeF(dx, dy), proportional, position);
}
