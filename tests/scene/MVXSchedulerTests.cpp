/*
 * Drives deferred work through its two ways out, an explicit flush() and the event loop. Keyed
 * tasks go in through later() and notifications through postWhenIdle(); the tests check what
 * replaces, merges, cancels or holds back such work. The closures record into members or locals by
 * reference, so an expected list states both which work ran and in what order.
 */
#include "scene/MVXScheduler.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class MVXSchedulerTest : public ::testing::Test
{
protected:
    // Declared before the scheduler, which is constructed from it; members are destroyed in
    // reverse order, so the center also outlives the scheduler.
    platform::NotificationCenter center;
    MVXScheduler scheduler{center};
    QStringList ran;
};

TEST_F(MVXSchedulerTest, ALaterTaskUnderTheSameKeyReplacesThePendingOne)
{
    scheduler.later("refresh", 0.0, nullptr, [&] { ran << "first"; });
    scheduler.later("refresh", 0.0, nullptr, [&] { ran << "second"; });
    scheduler.later("other", 0.0, nullptr, [&] { ran << "other"; });
    EXPECT_TRUE(ran.isEmpty()); // never at once
    scheduler.flush();
    // Three requests leave two tasks: the second closure under "refresh" runs in place of the
    // first, and "other" is untouched.
    EXPECT_EQ(ran, (QStringList{"second", "other"}));
    EXPECT_FALSE(scheduler.hasPendingWork());
}

TEST_F(MVXSchedulerTest, FlushRunsTasksInTheOrderTheyFallDueAndWhatTheyDefer)
{
    scheduler.later("slow", 1.0, nullptr, [&] { ran << "slow"; });
    // Asked for after "slow" but due earlier, so it runs first. Its follow-up is queued while
    // flush() is already running and, with no delay, still comes before "slow".
    scheduler.later("fast", 0.1, nullptr, [&] {
        ran << "fast";
        scheduler.later("follow-up", 0.0, nullptr, [&] { ran << "follow-up"; });
    });
    scheduler.flush();
    EXPECT_EQ(ran, (QStringList{"fast", "follow-up", "slow"}));
}

TEST_F(MVXSchedulerTest, CancelForgetsOneKeyAndARunningTaskMayAskForItsKeyAgain)
{
    int rounds = 0;
    // A named std::function, because the closure passes itself to later(). The counter ends the
    // chain: the first run makes rounds 1 and asks again, the second makes it 2 and stops, which
    // gives the two "again" entries below.
    std::function<void()> again = [&] {
        ran << "again";
        if (++rounds < 2)
            scheduler.later("again", 0.0, nullptr, again);
    };
    scheduler.later("a", 0.0, nullptr, [&] { ran << "a"; });
    scheduler.later("b", 0.0, nullptr, [&] { ran << "b"; });
    scheduler.later("again", 0.0, nullptr, again);
    scheduler.cancel("b");
    // Cancelling an unknown key must leave the other tasks pending.
    scheduler.cancel("never asked");
    EXPECT_FALSE(scheduler.isPending("b"));
    EXPECT_TRUE(scheduler.isPending("a"));
    scheduler.flush();
    EXPECT_EQ(ran, (QStringList{"a", "again", "again"}));
    EXPECT_FALSE(scheduler.isPending("again"));
    EXPECT_FALSE(scheduler.hasPendingWork());
}

TEST_F(MVXSchedulerTest, ATaskWhoseGuardWentIsDropped)
{
    auto guard = std::make_unique<QObject>();
    scheduler.later("guarded", 0.0, guard.get(), [&] { ran << "guarded"; });
    // The guard dies while the task is still queued; the closure itself never touches it.
    guard.reset();
    scheduler.flush();
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(MVXSchedulerTest, DeferredWorkWaitsWhileAGestureTracks)
{
    int posted = 0;
    center.addObserver(&scheduler, "Refresh", nullptr, [&](const platform::Notification &) { ++posted; });
    scheduler.beginTracking();
    scheduler.later("task", 0.0, nullptr, [&] { ran << "task"; });
    scheduler.postWhenIdle(platform::Notification("Refresh"), MVXScheduler::Coalescing::OnName);
    // Tries both ways out, the event loop and flush(); neither may release work during tracking.
    QCoreApplication::processEvents();
    scheduler.flush();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(posted, 0);
    // Tracking is counted: one end after two begins still holds the work back, and only the second
    // end lets it go.
    scheduler.beginTracking(); // nested
    scheduler.endTracking();
    scheduler.flush();
    EXPECT_TRUE(ran.isEmpty());
    scheduler.endTracking();
    scheduler.flush();
    EXPECT_EQ(ran, QStringList{"task"});
    EXPECT_EQ(posted, 1);
}

TEST_F(MVXSchedulerTest, IdleNotificationsCoalesceOnNameOrOnNameAndSender)
{
    QObject a;
    QObject b;
    QList<QPair<QString, const QObject *>> posted;
    // One observer hears both names, so the list shows the order across them.
    center.addObserver(&scheduler, QString(), nullptr, [&](const platform::Notification &n) {
        posted << qMakePair(n.name, static_cast<const QObject *>(n.object.data()));
    });
    scheduler.postWhenIdle(platform::Notification("ByName", &a), MVXScheduler::Coalescing::OnName);
    scheduler.postWhenIdle(platform::Notification("ByName", &b), MVXScheduler::Coalescing::OnName);
    scheduler.postWhenIdle(platform::Notification("BySender", &a), MVXScheduler::Coalescing::OnNameAndSender);
    scheduler.postWhenIdle(platform::Notification("BySender", &b), MVXScheduler::Coalescing::OnNameAndSender);
    scheduler.postWhenIdle(platform::Notification("BySender", &a), MVXScheduler::Coalescing::OnNameAndSender);
    scheduler.flush();
    // Five posts become three. "ByName" keeps its first sender, a, and the post from b merges into
    // it; "BySender" keeps one per sender, so only the second post from a merges.
    const QList<QPair<QString, const QObject *>> expected{
        {"ByName", &a}, {"BySender", &a}, {"BySender", &b}};
    EXPECT_EQ(posted, expected);
}

TEST_F(MVXSchedulerTest, TheEventLoopRunsDueWorkByItself)
{
    scheduler.later("task", 0.0, nullptr, [&] { ran << "task"; });
    // Bounded, so that a task that never runs fails the check below instead of hanging the test.
    for (int i = 0; i < 100 && ran.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(ran, QStringList{"task"});
}
