/*
 * Exercises NotificationCenter, which calls observers directly from post(), and NotificationQueue,
 * which collects notifications and posts them to a center later. The tests use centers of their
 * own, so nothing registered elsewhere takes part. Recorder notes each call in order, and
 * comparing the whole list checks the filtering, the order and the absence of further calls
 * together.
 */
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"

#include "LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace platform;

namespace {

// The callbacks hold a pointer to the recorder, so it must stay in place and alive as long as
// anything is posted to them. A tag tells several observers of one notification apart, as in
// "any:changed".
struct Recorder
{
    QStringList seen;
    NotificationCenter::Callback callback(const QString &tag = {})
    {
        return [this, tag](const Notification &n) { seen << (tag.isEmpty() ? n.name : tag + ":" + n.name); };
    }
};

} // namespace

// An empty name matches all names and a null sender all senders. The order is that of
// registration, however specific the filter: the observer without a name comes first simply
// because it was added first.
TEST(NotificationCenter, DeliversByNameAndSenderInRegistrationOrder)
{
    NotificationCenter center;
    QObject a, b, owner;
    Recorder r;
    center.addObserver(&owner, {}, &a, r.callback("allFromA"));
    center.addObserver(&owner, "changed", &a, r.callback("fromA"));
    center.addObserver(&owner, "changed", nullptr, r.callback("any"));
    center.addObserver(&owner, {}, nullptr, r.callback("all"));
    center.addObserver(&owner, "changed", &a, r.callback("fromA2"));

    center.post("changed", &a);
    EXPECT_EQ(r.seen, QStringList({"allFromA:changed", "fromA:changed", "any:changed", "all:changed",
                                   "fromA2:changed"}));
    r.seen.clear();
    center.post("changed", &b);
    center.post("other", &a);
    // A post without a name reaches only the observers registered without one; those of "changed"
    // are left out.
    center.post(QString(), &a);
    EXPECT_EQ(r.seen, QStringList({"any:changed", "all:changed", "allFromA:other", "all:other", "allFromA:",
                                   "all:"}));
}

TEST(NotificationCenter, ObserversOfOneSenderComeAndGo)
{
    NotificationCenter center;
    QObject a, owner;
    Recorder r;
    std::vector<NotificationCenter::ObserverId> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(center.addObserver(&owner, "n", &a, r.callback(QString::number(i))));
    // Removes 0, 2, 4 and 6, which leaves gaps between the remaining ones. Their order must
    // survive that.
    for (int i = 0; i < 8; i += 2)
        center.removeObserver(ids[size_t(i)]);
    center.post("n", &a);
    EXPECT_EQ(r.seen, QStringList({"1:n", "3:n", "5:n", "7:n"}));

    // An observer removes those after it while a post delivers: none of them
    // is called, and one added afterwards comes after the ones still there.
    r.seen.clear();
    center.removeObserver(ids[1]);
    std::vector<NotificationCenter::ObserverId> late;
    center.addObserver(&owner, "n", &a, [&](const Notification &) {
        r.seen << "remover";
        // The list is captured by reference, because its ids are added after this observer. The
        // second post removes the same ids again, which must do no harm.
        for (const NotificationCenter::ObserverId id : late)
            center.removeObserver(id);
    });
    for (int i = 0; i < 3; ++i)
        late.push_back(center.addObserver(&owner, "n", &a, r.callback("late")));
    center.post("n", &a);
    center.addObserver(&owner, "n", &a, r.callback("later"));
    center.post("n", &a);
    EXPECT_EQ(r.seen, QStringList({"3:n", "5:n", "7:n", "remover", "3:n", "5:n", "7:n", "remover", "later:n"}));

    r.seen.clear();
    // Removes by owner, name and sender instead of by id, and so takes all the remaining
    // registrations at once, the remover included.
    center.removeObserver(&owner, "n", &a);
    center.post("n", &a);
    EXPECT_TRUE(r.seen.isEmpty());

    // Observed again once every registration of the name has gone.
    center.addObserver(&owner, "n", &a, r.callback("again"));
    center.post("n", &a);
    EXPECT_EQ(r.seen, QStringList({"again:n"}));
}

TEST(NotificationCenter, ThrowingObserverIsLoggedAndOthersStillRun)
{
    NotificationCenter center;
    Recorder r;
    // A null owner ties the registration to no object's lifetime.
    center.addObserver(nullptr, "n", nullptr, [](const Notification &) { throw std::runtime_error("boom"); });
    center.addObserver(nullptr, "n", nullptr, r.callback());
    LogCapture log;
    // The exception must reach neither the sender nor the observer registered after the one that
    // throws.
    EXPECT_NO_THROW(center.post("n"));
    EXPECT_EQ(r.seen, QStringList({"n"}));
    EXPECT_EQ(log.count("caught an exception in a notification observer"), 1);
}

TEST(NotificationCenter, ObserversChangedDuringDelivery)
{
    NotificationCenter center;
    Recorder r;
    // Declared ahead of the first observer, which captures it by reference, and filled in once the
    // second one is registered.
    NotificationCenter::ObserverId second = 0;
    // The first observer removes the second and adds a third: the removed one
    // is not called any more, the added one only from the next post.
    center.addObserver(nullptr, "n", nullptr, [&](const Notification &n) {
        r.seen << "first";
        center.removeObserver(second);
        // Adds the third observer in round 1 only; a second registration would make it answer
        // twice from then on.
        if (n.userInfo.value("round").toInt() == 1)
            center.addObserver(nullptr, "n", nullptr, r.callback("third"));
    });
    second = center.addObserver(nullptr, "n", nullptr, r.callback("second"));
    center.post("n", nullptr, {{"round", 1}});
    center.post("n", nullptr, {{"round", 2}});
    // Round 1 gives "first" alone and round 2 gives "first" and "third:n".
    EXPECT_EQ(r.seen, QStringList({"first", "first", "third:n"}));
}

TEST(NotificationCenter, OwnerDestructionRemovesItsObservers)
{
    NotificationCenter center;
    Recorder r;
    {
        // The inner block ends the owner's life between the two posts, so that only the first one
        // is recorded.
        QObject owner;
        center.addObserver(&owner, "n", nullptr, r.callback());
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(r.seen.size(), 1);
}

// Four requests become three notifications. The second "updated" from a merges with the first and
// keeps its place at the front, while the same name from b stays separate.
TEST(NotificationQueue, CoalescesOnNameAndSenderAndPostsWhenIdle)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    QObject a, b;
    Recorder r;
    center.addObserver(nullptr, {}, nullptr, [&](const Notification &n) {
        r.seen << n.name + (n.object == &a ? "@a" : "@b");
    });

    queue.enqueue("updated", &a);
    queue.enqueue("updated", &a);
    queue.enqueue("updated", &b);
    queue.enqueue("refresh", &a);
    EXPECT_TRUE(r.seen.isEmpty()) << "nothing is posted before the event loop runs";

    QCoreApplication::processEvents();
    EXPECT_EQ(r.seen, QStringList({"updated@a", "updated@b", "refresh@a"}));
}

TEST(NotificationQueue, SuspendHoldsBackAndFlushPostsAtOnce)
{
    NotificationCenter center;
    NotificationQueue queue(center);
    Recorder r;
    center.addObserver(nullptr, {}, nullptr, r.callback());

    queue.suspend();
    queue.enqueue("a", nullptr);
    // The loop runs while the queue is suspended: "a" must be held back here but not lost, as it
    // is delivered after resume().
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.seen.isEmpty());
    queue.resume();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.seen, QStringList({"a"}));

    // An observer that enqueues during a flush starts the next batch.
    center.addObserver(nullptr, "b", nullptr, [&](const Notification &) { queue.enqueue("c", nullptr); });
    queue.enqueue("b", nullptr);
    // The observer of "b" enqueues "c" while this flush is running, and "c" has to wait for the
    // next one. If a flush also took what is added meanwhile, an observer that enqueues again each
    // time would keep it from ending.
    queue.flush();
    EXPECT_EQ(r.seen, QStringList({"a", "b"}));
    queue.flush();
    EXPECT_EQ(r.seen, QStringList({"a", "b", "c"}));
}
