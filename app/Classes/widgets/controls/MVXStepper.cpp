/*
 * Shows an up and a down half as images and steps an attached spin box while one is held. A press
 * steps once and starts a timer, whose ticks go on stepping as long as the pointer is over the
 * pressed half. Releasing the button or disabling the widget ends the hold through release().
 * _pressed ties it together: it picks the images and the direction of the step.
 */
#include "widgets/controls/MVXStepper.h"

#include "widgets/controls/MVXNamedImages.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// As a button's auto-repeat: a pause after the first step, then steady steps.
constexpr int repeatDelayMs = 300;
// With the delay above, a held half steps at about 0, 300, 400 and 500 ms.
constexpr int repeatIntervalMs = 100;

// Holds references rather than copies, which is sound because the named images stay alive for the
// rest of the process.
struct StepperPair
{
    const QImage &upper;
    const QImage &lower;
};

StepperPair stepperPair(bool enabled, MVXStepper::Pressed pressed)
{
    // The return type is spelled out because a plain lambda would return a copy, and the pair's
    // references would then outlive it.
    const auto image = [](const char *name) -> const QImage & {
        return MVXNamedImages::image(QString::fromLatin1(name));
    };
    if (!enabled)
        return {image("stepper-up-inactive"), image("stepper-down-inactive")};
    switch (pressed) {
    case MVXStepper::Pressed::Up:
        return {image("stepper-up-pressed"), image("stepper-down")};
    case MVXStepper::Pressed::Down:
        return {image("stepper-up"), image("stepper-down-pressed")};
    case MVXStepper::Pressed::None:
        break;
    }
    return {image("stepper-up"), image("stepper-down")};
}

} // namespace

MVXStepper::MVXStepper(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MVXStepper::setSpinBox(QAbstractSpinBox *spinBox)
{
    _spinBox = spinBox;
    if (spinBox)
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QSize MVXStepper::sizeHint() const
{
    const StepperPair pair = stepperPair(true, Pressed::None);
    // One less than the sum, because the halves overlap by one row: heights of 12 and 11 need 22.
    return QSize(pair.upper.width(), pair.upper.height() + pair.lower.height() - 1);
}

void MVXStepper::paintEvent(QPaintEvent *)
{
    const StepperPair pair = stepperPair(isEnabled(), _pressed);
    const double x = std::round((width() - pair.upper.width()) / 2.0);
    // Centred on the full heights, with the overlapping row made up for by the 1 added below. With
    // halves of 12 and 11 in a height of 22 this rounds -0.5 to -1, so the upper half starts at 0
    // and the lower at 11.
    const double y = std::round((height() - pair.upper.height() - pair.lower.height()) / 2.0);
    QPainter painter(this);
    // The lower half first: the upper half's last row lies over its first.
    const double upperTop = y + 1.0;
    painter.drawImage(QPointF(x, upperTop + pair.upper.height() - 1.0), pair.lower);
    painter.drawImage(QPointF(x, upperTop), pair.upper);
}

MVXStepper::Pressed MVXStepper::halfAt(const QPointF &point) const
{
    return point.y() > height() / 2.0 ? Pressed::Down : Pressed::Up;
}

void MVXStepper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || _pressed != Pressed::None) {
        event->ignore();
        return;
    }
    _pressed = halfAt(event->position());
    _overPressedHalf = true;
    update();
    step();
    _repeat.start(repeatDelayMs, this);
}

void MVXStepper::mouseMoveEvent(QMouseEvent *event)
{
    // Leaving the pressed half only pauses the stepping: the timer keeps running, and coming back
    // resumes it.
    if (_pressed != Pressed::None)
        _overPressedHalf = rect().contains(event->position().toPoint()) && halfAt(event->position()) == _pressed;
}

void MVXStepper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void MVXStepper::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != _repeat.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Replaces the longer first delay with the steady interval. It comes before step(), so if a
    // step disables this widget, the timer that release() stops is not started again.
    _repeat.start(repeatIntervalMs, this);
    if (_overPressedHalf)
        step();
}

void MVXStepper::changeEvent(QEvent *event)
{
    // A disabled widget gets no mouse release, so the hold has to end here or the timer would go
    // on stepping.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        release();
    QWidget::changeEvent(event);
}

void MVXStepper::step()
{
    if (_spinBox)
        _spinBox->stepBy(_pressed == Pressed::Up ? 1 : -1);
}

void MVXStepper::release()
{
    _repeat.stop();
    if (_pressed == Pressed::None)
        return;
    _pressed = Pressed::None;
    update();
}
