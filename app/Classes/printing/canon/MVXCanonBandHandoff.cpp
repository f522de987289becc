#include "MVXCanonBandHandoff.h"

bool MVXCanonBandHandoff::push(const QImage &band, const QRectF &bandRect)
{
    std::unique_lock lock(_guard);
    if (_jobFinished)
        return false;
    _band = band;
    _bandRect = bandRect;
    _jobWaiting = false;
    _changed.notify_all();
    // Back once the job has taken the band, worked through it and asks for
    // the next one, or has stopped.
    _changed.wait(lock, [this] { return _jobFinished || (!_band && _jobWaiting); });
    return !_band;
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
    _jobWaiting = true;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _band || _ended; });
    _jobWaiting = false;
    if (!_band) {
        bandRect = QRectF();
        return {};
    }
    QImage band = std::move(*_band);
    _band.reset();
    bandRect = _bandRect;
    return band;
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
