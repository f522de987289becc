#pragma once

#include <QObject>
#include <QPointer>

class MVXScheduler;
class QAbstractSlider;

// Holds the scheduler in tracking mode while the user holds `slider` down,
// so that deferred work (the end of the drag's batch of edits among it)
// waits until the release: one drag is then one step. A slider that is
// hidden, disabled or destroyed mid-drag hears no release: end() lets go of
// the drag then (the slider reports its release), and the tracking ends at
// the latest when the helper goes. GUI thread only; `scheduler` outlives the
// helper.
class MVXSliderDragTracking : public QObject
{
    Q_OBJECT

public:
    MVXSliderDragTracking(QAbstractSlider *slider, MVXScheduler &scheduler, QObject *parent = nullptr);
    ~MVXSliderDragTracking() override;

    bool isTracking() const { return _tracking; }
    // The drag ends now, whether or not the user let go.
    void end();

private:
    void stopTracking();

    QPointer<QAbstractSlider> _slider;
    MVXScheduler &_scheduler;
    bool _tracking = false;
};
