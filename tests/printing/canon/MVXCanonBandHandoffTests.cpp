#include "printing/canon/MVXCanonBandHandoff.h"

#include "OccupiedPool.h"

#include "platform/PoolTasks.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

QImage bandOfRows(int rows, uchar value)
{
    QImage band(8, rows, QImage::Format_RGBA8888_Premultiplied);
    band.fill(QColor(value, value, value));
    return band;
}

// How long a test job waits for the run before it goes on regardless, so that
// a handoff that keeps the run waiting fails the test instead of hanging it.
constexpr auto kGuard = std::chrono::seconds(20);

} // namespace

// The run may draw the next band as soon as the job has copied a band's rows
// out: its push returns while the job still works on that band (the job does
// not ask for the next one until the run has pushed again). A job that asks
// for the next band without saying it released the last one frees the push
// too; the bands arrive in order with their rectangles, and the end as a null band.
TEST(MVXCanonBandHandoff, APushReturnsOnceTheJobHasCopiedTheBand)
{
    for (const bool saysReleased : {true, false}) {
        SCOPED_TRACE(saysReleased ? "the job releases each band" : "the job only asks for the next band");
        MVXCanonBandHandoff handoff(0);
        std::promise<void> firstPushed;
        std::future<void> firstPushReturned = firstPushed.get_future();
        std::vector<QRectF> rects;
        std::vector<int> values;
        bool pushReturnedWhileTheJobWorked = false;
        std::thread job([&] {
            for (;;) {
                QRectF rect;
                const QImage band = handoff.nextBand(rect);
                if (band.isNull())
                    break;
                rects.push_back(rect);
                values.push_back(qRed(band.pixel(0, 0)));
                if (saysReleased)
                    handoff.releaseBand();
                if (rects.size() == 1 && saysReleased)
                    pushReturnedWhileTheJobWorked = firstPushReturned.wait_for(kGuard) == std::future_status::ready;
            }
            handoff.jobFinished();
        });
        EXPECT_TRUE(handoff.push(bandOfRows(4, 10), QRectF(0, 0, 8, 4)));
        firstPushed.set_value();
        EXPECT_TRUE(handoff.push(bandOfRows(3, 20), QRectF(0, 4, 8, 3)));
        handoff.end();
        job.join();
        if (saysReleased)
            EXPECT_TRUE(pushReturnedWhileTheJobWorked);
        EXPECT_EQ(rects, (std::vector<QRectF>{QRectF(0, 0, 8, 4), QRectF(0, 4, 8, 3)}));
        EXPECT_EQ(values, (std::vector<int>{10, 20}));
    }
}

// A job that stops (its page failed) frees the run's push, and takes no more bands.
TEST(MVXCanonBandHandoff, AJobThatStoppedTakesNoMoreBands)
{
    MVXCanonBandHandoff handoff(0);
    std::thread job([&] {
        QRectF rect;
        (void)handoff.nextBand(rect);
        handoff.jobFinished();
    });
    EXPECT_TRUE(handoff.push(bandOfRows(2, 1), QRectF(0, 0, 8, 2)));
    job.join();
    EXPECT_FALSE(handoff.push(bandOfRows(2, 2), QRectF(0, 2, 8, 2)));
}

// Each side waiting for the other takes part in the other's tasks under way:
// the job waiting for a band runs the tasks the run is drawing it with, and
// the run waiting for the job to copy a band out runs the tasks the job is
// still compressing the last one with. Here the pool has no thread to give,
// and each side's first task waits for the others: only the other side runs them.
TEST(MVXCanonBandHandoff, EachSideTakesPartInTheOtherSidesTasksWhileItWaits)
{
    OccupiedPool occupied;
    // Tasks 1 and 2 of a call run by another thread than task 0, which waits for them.
    const auto tasksForTheOtherSide = [&occupied](QSemaphore &underWay, std::thread::id &ranOn) {
        QSemaphore othersRan;
        bool othersRanElsewhere = false;
        const std::thread::id caller = std::this_thread::get_id();
        platform::runTasksTakingPart(3, [&](int index) {
            if (index == 0) {
                underWay.release();
                othersRanElsewhere = othersRan.tryAcquire(2, int(std::chrono::milliseconds(kGuard).count()));
                return;
            }
            ranOn = std::this_thread::get_id();
            othersRan.release();
        }, occupied.pool());
        return othersRanElsewhere && ranOn != caller;
    };

    MVXCanonBandHandoff handoff(0);
    QSemaphore runDrawing;
    QSemaphore jobCompressing;
    std::thread::id runTasksRanOn;
    std::thread::id jobTasksRanOn;
    bool jobTasksRanElsewhere = false;
    std::vector<int> values;
    std::thread::id jobThread;
    std::thread job([&] {
        jobThread = std::this_thread::get_id();
        QRectF rect;
        // Waits for the first band while the run draws it.
        runDrawing.acquire();
        QImage band = handoff.nextBand(rect);
        values.push_back(qRed(band.pixel(0, 0)));
        handoff.releaseBand();
        // Compresses it while the run waits to hand over the second.
        jobTasksRanElsewhere = tasksForTheOtherSide(jobCompressing, jobTasksRanOn);
        band = handoff.nextBand(rect);
        values.push_back(band.isNull() ? -1 : qRed(band.pixel(0, 0)));
        handoff.releaseBand();
        (void)handoff.nextBand(rect);
        handoff.jobFinished();
    });
    EXPECT_TRUE(tasksForTheOtherSide(runDrawing, runTasksRanOn));
    EXPECT_TRUE(handoff.push(bandOfRows(4, 10), QRectF(0, 0, 8, 4)));
    jobCompressing.acquire();
    EXPECT_TRUE(handoff.push(bandOfRows(4, 20), QRectF(0, 4, 8, 4)));
    handoff.end();
    job.join();
    EXPECT_TRUE(jobTasksRanElsewhere);
    EXPECT_EQ(runTasksRanOn, jobThread);
    EXPECT_EQ(jobTasksRanOn, std::this_thread::get_id());
    EXPECT_EQ(values, (std::vector<int>{10, 20}));
}
