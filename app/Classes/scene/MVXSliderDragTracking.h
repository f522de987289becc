#pragma once

#include "scene/MVXDragTracking.h"

#include <QPointer>

class QAbstractSlider;

// The drag tracking of a slider: from the first change of its value while
// the mouse holds it (a drag of the knob, or a press on the track, which
// steps the knob again and again while held) to the release. Changes by the
// keyboard or the wheel are not tracked. end() releases the slider as the
// mouse would, which also stops the steps of a press on the track.
class MVXSliderDragTracking final : public MVXDragTracking
{
    Q_OBJECT

public:
    MVXSliderDragTracking(QAbstractSlider *slider, MVXScheduler &scheduler, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Sends the slider the release of the button that holds it.
    void release();

    QPointer<QAbstractSlider> _slider;
    // The left button went down on the slider and has not come up.
    bool _pressed = false;
};
