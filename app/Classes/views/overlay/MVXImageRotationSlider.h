#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The round rotation control of the cell overlay: the user drags its knob
// around the centre and the dial turns the pointer's direction into an angle
// of 0 to 360 degrees (0 straight up, growing clockwise), snapped to right
// angles or 45-degree steps as the modifier keys and the cell ask. It sends
// valueSent() on every step of a drag, and once more whenever a step lands
// exactly on 0.
//
// Only the knob takes mouse presses: a press anywhere else on the dial, and
// the moves and release that follow it, go on to the widget underneath (the
// canvas), so the cell below stays clickable and draggable: a dial hidden
// during such a drag stays until the button goes up, drawn as nothing. The
// knob takes no press before the dial has been drawn once. GUI thread only.
class MVXImageRotationSlider : public QWidget
{
    Q_OBJECT

public:
    explicit MVXImageRotationSlider(QWidget *parent = nullptr);

    double doubleValue() const { return _value; }
    // Sets the value (degrees); while no drag is under way the knob follows.
    void setDoubleValue(double degrees);
    float floatValue() const { return float(_value); }
    // The angle the knob and the dial are drawn at; during a drag it may
    // differ from the value.
    double displayValue() const { return _displayValue; }

    // Every value snaps to a multiple of 90 degrees.
    bool snapToOrthogonal() const { return _snapToOrthogonal; }
    void setSnapToOrthogonal(bool snap) { _snapToOrthogonal = snap; }

    // The dial is drawn turned by `degrees` about its centre and reads the
    // pointer in that turned frame (it turns with the cell whose picture it
    // rotates).
    double frameRotation() const { return _frameRotation; }
    void setFrameRotation(double degrees);

    // The knob's rectangle as last drawn (in the unturned frame) (widget coordinates); empty before
    // the first drawing.
    QRectF handleRect() const { return _handleRect; }
    bool isTracking() const { return _tracking; }
    // Hiding waits for the end of a drag the dial passes on.
    void setVisible(bool visible) override;

    // One step of a drag with the pointer at `point` (widget coordinates):
    // computes, snaps and applies the angle and sends the value. The Control
    // key stops the right-angle snap, Shift snaps to 45-degree steps. A point
    // at the very centre gives no direction and keeps the value.
    void continueTracking(const QPointF &point, Qt::KeyboardModifiers modifiers);
    // The drag ends; with `mouseIsUp` the knob jumps to the value.
    void stopTracking(bool mouseIsUp);

    // --- Angles
    // The signed angle from `a` to `b` in radians (positive turns x towards
    // y); exactly 0 below 2^-23. Zero vectors give 0.
    static double signedAngle(const QPointF &a, const QPointF &b);
    // Degrees brought into [0, 360): -0.5 gives 359.5, 360 gives 0.
    static double normalizedDegrees(double degrees);
    // The first multiple e of `step` from -180 up to 180 with
    // e - tolerance <= degrees < e + tolerance; `degrees` itself when none.
    static double snapAngle(double degrees, double step, double tolerance);
    // The tracking angle (-180 to 180) of the direction from the centre
    // `centre` to `point`: 0 towards negative y, 90 towards positive x.
    static double angleOfPoint(const QPointF &centre, const QPointF &point);

signals:
    // A drag began (before its first value) and ended (let go, or stopped).
    void trackingStarted();
    void trackingStopped();
    // The value the drag set, degrees.
    void valueSent(double degrees);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // `point` in the dial's unturned frame.
    QPointF unturned(const QPointF &point) const;
    // The widget under this one at `globalPosition`; nullptr when none.
    QWidget *widgetBelow(const QPointF &globalPosition);
    void passOn(QMouseEvent *event);

    double _value = 0.0;
    double _displayValue = 0.0;
    double _frameRotation = 0.0;
    bool _snapToOrthogonal = false;
    bool _tracking = false;
    QRectF _handleRect;
    // The widget that takes the press made beside the knob, until the release.
    QPointer<QWidget> _passingTo;
    // Hidden while passing a drag on: hides once the drag ends.
    bool _hidesAfterPassOn = false;
};
