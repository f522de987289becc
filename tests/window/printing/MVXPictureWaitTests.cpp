#include "window/printing/MVXPictureWait.h"

#include "LogCapture.h"
#include "RunOffGuiThread.h"

#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

const QString kLoaded = QStringLiteral("TestPictureLoaded");

// Two pictures are pending; after the gathering the GUI thread delivers what
// a case lists, and a picture that will never post is deleted (the document
// let it go). What did not arrive is named; the wait never runs into its
// time limit here.
TEST(MVXPictureWaitTest, WaitsForEachPendingSenderAndNamesTheMissing)
{
    const struct
    {
        const char *name;
        bool firstPosts;
        bool secondPosts;
        bool otherNamePosted;
        QStringList missing;
    } cases[] = {
        {"both arrive", true, true, false, {}},
        {"one never arrives", true, false, false, {QStringLiteral("b.jpg")}},
        {"none arrives", false, false, false, {QStringLiteral("a.tif"), QStringLiteral("b.jpg")}},
        {"another notification does not count", false, true, true, {QStringLiteral("a.tif")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::NotificationCenter center;
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        QStringList missing;
        runOffGuiThread([&] {
            missing = MVXPictureWait::waitForNotifications(
                center, kLoaded,
                [&] {
                    EXPECT_TRUE(platform::isMainThread());
                    platform::performAfterDelay(
                        [&] {
                            if (c.otherNamePosted)
                                center.post(QStringLiteral("Other"), first.get());
                            if (c.firstPosts)
                                center.post(kLoaded, first.get());
                            else
                                first.reset();
                            if (c.secondPosts)
                                center.post(kLoaded, second.get());
                            else
                                second.reset();
                        },
                        0);
                    return QList<MVXPictureWait::Pending>{{first.get(), QStringLiteral("a.tif")},
                                                          {second.get(), QStringLiteral("b.jpg")}};
                },
                std::chrono::hours(1));
        });
        EXPECT_EQ(missing, c.missing);
    }
}

// A picture that neither loads nor goes is named once the time is up.
TEST(MVXPictureWaitTest, APictureThatDoesNotArriveInTimeIsNamed)
{
    platform::NotificationCenter center;
    QObject picture;
    QStringList missing;
    runOffGuiThread([&] {
        missing = MVXPictureWait::waitForNotifications(
            center, kLoaded, [&] { return QList<MVXPictureWait::Pending>{{&picture, QStringLiteral("d.png")}}; },
            std::chrono::milliseconds(0));
    });
    EXPECT_EQ(missing, QStringList{QStringLiteral("d.png")});
    // Nothing stays observed once the wait is over.
    center.post(kLoaded, &picture);
}

TEST(MVXPictureWaitTest, NothingPendingReturnsAtOnce)
{
    platform::NotificationCenter center;
    QStringList missing{QStringLiteral("x")};
    runOffGuiThread([&] {
        missing = MVXPictureWait::waitForNotifications(
            center, kLoaded, [] { return QList<MVXPictureWait::Pending>(); }, std::chrono::hours(1));
    });
    EXPECT_TRUE(missing.isEmpty());
}

// On the GUI thread nothing could be delivered while waiting: what is
// pending is answered as missing at once instead of hanging.
TEST(MVXPictureWaitTest, OnTheGuiThreadPendingPicturesAreMissingAtOnce)
{
    platform::NotificationCenter center;
    QObject picture;
    LogCapture log;
    const QStringList missing = MVXPictureWait::waitForNotifications(
        center, kLoaded, [&] { return QList<MVXPictureWait::Pending>{{&picture, QStringLiteral("c.png")}}; },
        std::chrono::hours(1));
    EXPECT_EQ(missing, QStringList{QStringLiteral("c.png")});
}

} // namespace
