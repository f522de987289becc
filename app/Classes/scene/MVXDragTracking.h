#pragma once

#include <QObject>

#include <functional>

class MVXScheduler;

// Holds the scheduler in tracking mode while the user holds a control down,
// so that deferred work (the end of the gesture's batch of edits among it)
// waits until the release: one gesture is then one step. The control reports
// when its gesture begins and when it is let go; a control that is hidden,
// disabled or destroyed mid-gesture hears no release, and end() then lets
// go of it (through `letGo`, which makes a control still held report its
// release, and does nothing to one that is not).
// The tracking ends at the latest when the helper goes. GUI thread only;
// `scheduler` outlives the helper.
class MVXDragTracking : public QObject
{
    Q_OBJECT

public:
    explicit MVXDragTracking(MVXScheduler &scheduler, std::function<void()> letGo = {}, QObject *parent = nullptr);
    ~MVXDragTracking() override;

    bool isTracking() const { return _tracking; }
    // The control's gesture began (again: nothing changes).
    void began();
    // The control was let go.
    void released();
    // The gesture ends now, whether or not the user let go.
    void end();

private:
    MVXScheduler &_scheduler;
    std::function<void()> _letGo;
    bool _tracking = false;
};
