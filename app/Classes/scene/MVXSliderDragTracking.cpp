#include "scene/MVXSliderDragTracking.h"

#include "scene/MVXScheduler.h"

#include <QAbstractSlider>

#include <utility>

MVXSliderDragTracking::MVXSliderDragTracking(QAbstractSlider *slider, MVXScheduler &scheduler, QObject *parent)
    : QObject(parent), _slider(slider), _scheduler(scheduler)
{
    connect(slider, &QAbstractSlider::sliderPressed, this, [this] {
        if (!std::exchange(_tracking, true))
            _scheduler.beginTracking();
    });
    connect(slider, &QAbstractSlider::sliderReleased, this, &MVXSliderDragTracking::stopTracking);
}

MVXSliderDragTracking::~MVXSliderDragTracking()
{
    stopTracking();
}

void MVXSliderDragTracking::end()
{
    if (_slider && _slider->isSliderDown())
        _slider->setSliderDown(false); // reports the release
    stopTracking();
}

void MVXSliderDragTracking::stopTracking()
{
    if (std::exchange(_tracking, false))
        _scheduler.endTracking();
}
