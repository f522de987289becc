#pragma once

#include "canon/cpca/MVXCanonBandSource.h"

#include <QImage>
#include <QRectF>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// Hands the bands a print run pushes to a CPCA job that pulls them: the job
// runs its page on a thread of its own and asks for one band at a time; the
// run's thread offers each band and waits only until the job has copied its
// rows out (or has stopped), so that the job compresses one band while the
// run draws the next into the same bitmap. A side that waits for the other
// takes part in the other's tasks under way meanwhile (the job in drawing the
// band it waits for, the run in compressing the band before), instead of
// leaving its core idle. At most one band is held. One handoff per page or
// roll segment.
class MVXCanonBandHandoff final : public MVXCanonBandSource
{
public:
    // The job is given its manual cut positions as pixel rows of the whole
    // page; `firstRow` is the page row where the bands of this page or
    // segment begin, so transformPoint() answers a cut as a row of the bands.
    explicit MVXCanonBandHandoff(double firstRow) : _firstRow(firstRow) {}

    // Run's side. False when the job has stopped taking bands.
    bool push(const QImage &band, const QRectF &bandRect);
    // No more bands: the job's next request ends its page.
    void end();

    // Job's side: waits for the next band; a null image at the end.
    QImage nextBand(QRectF &bandRect) override;
    // The job copied the band's rows out: the run's push returns.
    void releaseBand() override;
    QPointF transformPoint(const QPointF &pagePoint) const override;
    // The job ended its page (whole or not); the run's pushes return false from now on.
    void jobFinished();

private:
    // Waits under `lock` until `ready`, taking part in tasks under way meanwhile.
    void waitTakingPart(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready);

    const double _firstRow;
    std::mutex _guard;
    std::condition_variable _changed;
    std::optional<QImage> _band;
    QRectF _bandRect;
    bool _ended = false;
    // The job holds the band it took last; the run's push has returned for it.
    bool _held = false;
    bool _released = false;
    bool _jobFinished = false;
};
