#include "MVXCanonBandHandoff.h"

#include "platform/PoolTasks.h"

#include <utility>

bool MVXCanonBandHandoff::push(const QImage &band, const QRectF &bandRect)
{
    std::unique_lock lock(_guard);
    if (_jobFinished)
        return false;
    _band = band;
    _bandRect = bandRect;
    _released = false;
    _changed.notify_all();
    // Back once the job has copied the band's rows out, or has stopped: the
    // caller may then draw into the band's memory again.
    waitTakingPart(lock, [this] { return _jobFinished || _released; });
    return !_band;
}

void MVXCanonBandHandoff::waitTakingPart(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready)
{
    // The other side's work is what this side waits for: its tasks under
    // way (the run drawing the next band, the job compressing the last) are
    // taken part in before this side sleeps.
    while (!ready()) {
        lock.unlock();
        const bool tookPart = platform::takePartInTasksUnderWay();
        lock.lock();
        if (!tookPart) {
            _changed.wait(lock, ready);
            return;
        }
    }
}

void MVXCanonBandHandoff::end()
{
    std::lock_guard lock(_guard);
    _ended = true;
    _changed.notify_all();
}

QImage MVXCanonBandHandoff::nextBand(QRectF &bandRect)
{
    std::unique_lock lock(_guard);
    // Asking for the next band releases the one taken last, if the job did not say so.
    if (std::exchange(_held, false)) {
        _released = true;
        _changed.notify_all();
    }
    waitTakingPart(lock, [this] { return _band || _ended; });
    if (!_band) {
        bandRect = QRectF();
        return {};
    }
    QImage band = std::move(*_band);
    _band.reset();
    _held = true;
    bandRect = _bandRect;
    return band;
}

void MVXCanonBandHandoff::releaseBand()
{
    std::lock_guard lock(_guard);
    _held = false;
    _released = true;
    _changed.notify_all();
}

QPointF MVXCanonBandHandoff::transformPoint(const QPointF &pagePoint) const
{
    return {pagePoint.x(), pagePoint.y() - _firstRow};
}

void MVXCanonBandHandoff::jobFinished()
{
    std::lock_guard lock(_guard);
    _jobFinished = true;
    _changed.notify_all();
}
