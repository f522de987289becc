/*
 * Turns drags on a round dial into an angle and paints that dial. paintEvent() turns the painter
 * by the frame rotation and records the knob's rectangle, and unturned() brings pointer positions
 * back into that frame before they are tested or measured. A left press on the knob starts a drag
 * in which continueTracking() measures, snaps, stores and sends the angle; other presses are
 * copied to the widget underneath until the buttons go up. The value and the drawn angle are kept
 * apart, since they differ while a drag snaps.
 */
#include "views/overlay/MVXImageRotationSlider.h"

#include "views/overlay/MVXOverlayImages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <numbers>
#include <utility>

namespace {

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double length(const QPointF &v)
{
    return std::sqrt(dot(v, v));
}

// Below this an angle counts as none (single precision's epsilon).
constexpr double angleEpsilon = 1.1920928955078125e-7;

} // namespace

MVXImageRotationSlider::MVXImageRotationSlider(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
}

void MVXImageRotationSlider::setDoubleValue(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    _value = degrees;
    if (!_tracking)
        _displayValue = degrees;
    update();
}

void MVXImageRotationSlider::setFrameRotation(double degrees)
{
    if (!std::isfinite(degrees) || degrees == _frameRotation)
        return;
    _frameRotation = degrees;
    update();
}

QPointF MVXImageRotationSlider::unturned(const QPointF &point) const
{
    const QPointF centre = QRectF(rect()).center();
    // QTransform applies the last call first: the centre goes to the origin, the point turns back,
    // the centre returns. With a frame rotation of 90, a pointer right of the centre maps to
    // straight above it and reads as 0 degrees.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-_frameRotation);
    turn.translate(-centre.x(), -centre.y());
    return turn.map(point);
}

double MVXImageRotationSlider::signedAngle(const QPointF &a, const QPointF &b)
{
    const double la = length(a);
    const double lb = length(b);
    if (!(la > 0) || !(lb > 0))
        return 0.0;
    const QPointF na = a / la;
    const QPointF nb = b / lb;
    // The cross product carries the sign and the dot product tells ahead from behind, so atan2
    // covers -pi to pi.
    const double angle = std::atan2(na.x() * nb.y() - na.y() * nb.x(), dot(na, nb));
    return std::fabs(angle) < angleEpsilon ? 0.0 : angle;
}

double MVXImageRotationSlider::normalizedDegrees(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    // -1e-15 + 360 rounds to 360, which is 0.
    return r >= 360.0 ? 0.0 : r;
}

double MVXImageRotationSlider::snapAngle(double degrees, double step, double tolerance)
{
    // The windows are half open: with step 90 and tolerance 45, an input of 45 misses 0 and snaps
    // to 90. The input has to be a signed angle, as 350 lies past the last window and comes back
    // unchanged; that is why tracking snaps first and normalizes afterwards. The step must be
    // above zero for the loop to advance.
    for (double e = -180.0; e <= 180.0; e += step)
        if (e - tolerance <= degrees && degrees < e + tolerance)
            return e;
    return degrees;
}

double MVXImageRotationSlider::angleOfPoint(const QPointF &centre, const QPointF &point)
{
    return signedAngle(QPointF(0, -1), point - centre) * 180.0 / std::numbers::pi;
}

void MVXImageRotationSlider::continueTracking(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    // Announced on the first step only, and ahead of the centre check, so a drag that begins at
    // the very centre still reports its start.
    if (!std::exchange(_tracking, true))
        emit trackingStarted();
    const QPointF centre = QRectF(rect()).center();
    const QPointF p = unturned(point);
    // The centre itself points nowhere: the value stays.
    if (!(length(p - centre) > 0))
        return;
    double a = angleOfPoint(centre, p);
    // This mode is tested first, so Shift and Control have no effect in it. The knob follows the
    // pointer while the value jumps: at 50 degrees the knob is drawn at 50 and 90 is sent.
    if (_snapToOrthogonal) {
        _displayValue = normalizedDegrees(a);
        a = snapAngle(a, 90.0, 45.0);
    } else if (modifiers.testFlag(Qt::ShiftModifier)) {
        _displayValue = normalizedDegrees(a);
        a = snapAngle(a, 45.0, 22.5);
    } else {
        // Here the knob itself sticks: 87 becomes 90 in both angles, or stays 87 with Control
        // held.
        if (!modifiers.testFlag(Qt::ControlModifier))
            a = snapAngle(a, 90.0, 5.0);
        _displayValue = normalizedDegrees(a);
    }
    setDoubleValue(normalizedDegrees(a));
    emit valueSent(_value);
    // A value of exactly 0 is sent once more (the control's click).
    if (_value == 0.0)
        emit valueSent(_value);
}

void MVXImageRotationSlider::stopTracking(bool mouseIsUp)
{
    const bool wasTracking = std::exchange(_tracking, false);
    if (mouseIsUp)
        _displayValue = _value;
    update();
    if (wasTracking)
        emit trackingStopped();
}

void MVXImageRotationSlider::setVisible(bool visible)
{
    // The overlay hides its tools once the cell below starts moving. Hidden,
    // the dial would lose the rest of the drag it passes on (Qt drops the
    // moves and the release of a pressed widget that hides): the cell would
    // stop at the first move and never see the button go up. A drag whose
    // release never came here (a drag and drop took it) is over, though.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        _passingTo = nullptr;
    // A hide is put off only for a dial that is shown and passing a drag on; mouseReleaseEvent()
    // carries it out. A later setVisible(true) clears the flag and so cancels the waiting hide.
    _hidesAfterPassOn = !visible && _passingTo && !isHidden();
    if (_hidesAfterPassOn) {
        update();
        return;
    }
    QWidget::setVisible(visible);
}

void MVXImageRotationSlider::paintEvent(QPaintEvent *)
{
    if (_hidesAfterPassOn)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF d = rect();
    painter.translate(d.center());
    painter.rotate(_frameRotation);
    painter.translate(-d.center());
    const QPointF centre = d.center();
    // 0 degrees points up (-pi/2), like the tracking.
    const double theta = normalizedDegrees(_displayValue) / 360.0 * 2 * std::numbers::pi - std::numbers::pi / 2;

    const QImage &dial = MVXOverlayImages::rotationDial();
    painter.save();
    painter.translate(centre);
    // The notch points right in the image, so a value of 0 needs the turn of -90 degrees that
    // theta holds to point it up.
    painter.rotate(theta * 180.0 / std::numbers::pi);
    painter.drawImage(QPointF(-dial.width() / 2.0, -dial.height() / 2.0), dial);
    painter.restore();

    const QImage &knob = MVXOverlayImages::rotationKnob();
    const double kw = knob.width();
    const double kh = knob.height();
    // Keeps the knob inside the widget's height: at 40 high, the 14-pixel knob circles 20 - 7 = 13
    // from the centre.
    const double r = d.height() / 2 - kw / 2;
    const QPointF k(centre.x() + r * std::cos(theta), centre.y() + r * std::sin(theta));
    const QRectF knobRect(k.x() - kw / 2, k.y() - kw / 2, kw, kh);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawLine(QPointF(std::floor(centre.x()), std::floor(centre.y())),
                     QPointF(std::floor(knobRect.x() + kw * 0.5), std::floor(knobRect.y() + kh * 0.5)));
    painter.drawImage(knobRect, knob);
    _handleRect = knobRect;
}

void MVXImageRotationSlider::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = unturned(event->position());
    // Inside means minX <= x < maxX and minY <= y < maxY.
    const bool onKnob = p.x() >= _handleRect.left() && p.x() < _handleRect.right() && p.y() >= _handleRect.top()
                        && p.y() < _handleRect.bottom();
    if (event->button() != Qt::LeftButton || !onKnob || _hidesAfterPassOn) {
        // The receiver is picked at the press and kept, so it still gets the moves and the release
        // once the pointer has left it.
        _passingTo = widgetBelow(event->globalPosition());
        passOn(event);
        return;
    }
    continueTracking(event->position(), event->modifiers());
}

void MVXImageRotationSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (_passingTo) {
        passOn(event);
        return;
    }
    if (_tracking)
        continueTracking(event->position(), event->modifiers());
}

void MVXImageRotationSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (_passingTo) {
        passOn(event);
        // With several buttons down, passing on lasts until the last one is up. The receiver gets
        // its release before the dial carries out a hide that setVisible() put off.
        if (event->buttons() == Qt::NoButton) {
            _passingTo = nullptr;
            if (std::exchange(_hidesAfterPassOn, false))
                QWidget::setVisible(false);
        }
        return;
    }
    if (_tracking)
        stopTracking(true);
}

QWidget *MVXImageRotationSlider::widgetBelow(const QPointF &globalPosition)
{
    QWidget *top = window();
    // Looked up with this dial out of the way: childAt skips widgets transparent for the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *below = top->childAt(top->mapFromGlobal(globalPosition.toPoint()));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!below && top != this && top->rect().contains(top->mapFromGlobal(globalPosition.toPoint())))
        below = top;
    return below;
}

void MVXImageRotationSlider::passOn(QMouseEvent *event)
{
    if (!_passingTo) {
        event->ignore();
        return;
    }
    const QPointF local = _passingTo->mapFromGlobal(event->globalPosition());
    // The copy carries the position in the receiver's own coordinates. sendEvent() returns after
    // delivery, so the copy can live on the stack.
    QMouseEvent copy(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(_passingTo, &copy);
}
