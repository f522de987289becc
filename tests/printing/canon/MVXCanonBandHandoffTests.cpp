#include "printing/canon/MVXCanonBandHandoff.h"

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
