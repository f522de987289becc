/*
 * Reports a slider held by the mouse to the base class as one gesture. The event filter keeps
 * `_pressed` from the left button, slider actions begin the tracking while the slider is held, and
 * the release of the button or of the slider ends it, whichever comes first.
 */
#include "scene/MVXSliderDragTracking.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QMouseEvent>

MVXSliderDragTracking::MVXSliderDragTracking(QAbstractSlider *slider, MVXScheduler &scheduler, QObject *parent)
    : MVXDragTracking(scheduler, [this] { release(); }, parent), _slider(slider)
{
    slider->installEventFilter(this);
    // Emitted before the value changes, so the tracking has begun when the
    // slider's users hear of the change.
    connect(slider, &QAbstractSlider::actionTriggered, this, [this] {
        if (_pressed || (_slider && _slider->isSliderDown()))
            began();
    });
    connect(slider, &QAbstractSlider::sliderPressed, this, &MVXSliderDragTracking::began);
    connect(slider, &QAbstractSlider::sliderReleased, this, &MVXSliderDragTracking::released);
}

bool MVXSliderDragTracking::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == _slider && (press || event->type() == QEvent::MouseButtonRelease)
        && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The filter runs before the slider handles the event, so `_pressed` is already set when a
        // press on the track triggers its first action.
        _pressed = press;
        if (!press)
            released();
    }
    return MVXDragTracking::eventFilter(watched, event);
}

void MVXSliderDragTracking::release()
{
    if (!_slider || (!_pressed && !_slider->isSliderDown()))
        return;
    const QPointF centre = QRectF(_slider->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, _slider->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The event passes this object's own filter too, which clears `_pressed` and ends the
    // tracking. Receivers of the release may destroy the slider, hence the new check of `_slider`
    // below.
    QCoreApplication::sendEvent(_slider, &release);
    // A slider that was not pressed with the mouse still reports its release.
    if (_slider && _slider->isSliderDown())
        _slider->setSliderDown(false);
    _pressed = false;
}
