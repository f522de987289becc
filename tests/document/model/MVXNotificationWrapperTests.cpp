/*
 * Checks how the notification wrapper holds sends back while delaying is on and delivers them when
 * it is switched off. The fixture records the names that reach the notification center, and the
 * tests compare that list with the expected order. Switching on posts one notification at once;
 * switching off posts a second, then the queue in sending order, then a third. The wrapper is a
 * single shared instance, so its state would carry over from test to test if it were not reset.
 */
#include "document/model/MVXNotificationWrapper.h"

#include "platform/NotificationCenter.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asks for no particular name or sender, so the frame notifications are recorded along
        // with the sent ones.
        NotificationCenter::defaultCenter().addObserver(&owner, {}, nullptr, [this](const Notification &n) {
            seen << n.name;
        });
    }
    // A test that stops early could leave delaying on for the next one. When it is already off,
    // this call posts nothing.
    void TearDown() override { wrapper->setDelayNotifications(false); }

    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    QObject owner;
    QStringList seen;
};

const QString WillBe = MVXNotificationsWillBeUndelayedNotification;
const QString Are = MVXNotificationsAreUndelayedNotification;
const QString Delayed = MVXNotificationsAreDelayedNotification;

} // namespace

TEST_F(NotificationWrapperTest, DelayedSendsArriveInOrderBetweenTheFrameNotifications)
{
    wrapper->setDelayNotifications(false);
    EXPECT_TRUE(seen.isEmpty()) << "switching off when off posts nothing";

    wrapper->setDelayNotifications(true);
    wrapper->sendNotificationObject("one", nullptr);
    wrapper->sendNotificationObjectUserInfo("two", nullptr, {{"k", 1}});
    // Delivery on request overtakes "one" and "two", which were sent earlier and still wait.
    wrapper->sendNotificationObjectUserInfoDeliverImmediately("now", nullptr, {}, true);
    // This send is meant only for times without delay, so it is discarded and not queued; it must
    // not turn up after the switch either.
    wrapper->sendNotificationObjectUserInfoOnlyUndelayed("dropped", nullptr, {}, true);
    wrapper->sendNotificationObject("three", nullptr);
    EXPECT_EQ(seen, QStringList({Delayed, "now"}));

    wrapper->setDelayNotifications(true); // a switch, not a counter
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(seen, QStringList({Delayed, "now", WillBe, "one", "two", "three", Are}));
}

TEST_F(NotificationWrapperTest, SendsFromTheWillBeUndelayedObserverJoinTheBatch)
{
    // The observer runs while sends are still being queued, so "gathered" lands behind "queued"
    // and ahead of the closing notification.
    NotificationCenter::defaultCenter().addObserver(&owner, WillBe, nullptr, [this](const Notification &) {
        wrapper->sendNotificationObject("gathered", nullptr);
    });
    wrapper->setDelayNotifications(true);
    wrapper->sendNotificationObject("queued", nullptr);
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(seen, QStringList({Delayed, WillBe, "queued", "gathered", Are}));
}

TEST_F(NotificationWrapperTest, ThrowingObserverOfAQueuedNotificationIsLoggedOnce)
{
    // The exception must cost neither "three" nor the closing notification, since receivers may
    // wait for the latter.
    NotificationCenter::defaultCenter().addObserver(&owner, "two", nullptr, [](const Notification &) {
        throw std::runtime_error("observer failed");
    });
    wrapper->setDelayNotifications(true);
    wrapper->sendNotificationObject("one", nullptr);
    wrapper->sendNotificationObject("two", nullptr);
    wrapper->sendNotificationObject("three", nullptr);
    // Starts right before the flush, so just the messages written from here on are counted.
    LogCapture log;
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(log.count("caught an exception during delayed notification"), 1);
    EXPECT_EQ(seen, QStringList({Delayed, WillBe, "one", "two", "three", Are}));

    // The queue was emptied: the next batch holds nothing of the last one.
    seen.clear();
    wrapper->setDelayNotifications(true);
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(seen, QStringList({Delayed, WillBe, Are}));
}

TEST_F(NotificationWrapperTest, ImmediateObserverExceptionDoesNotUnwindIntoTheCaller)
{
    NotificationCenter::defaultCenter().addObserver(&owner, "boom", nullptr, [](const Notification &) {
        throw std::runtime_error("observer failed");
    });
    LogCapture log;
    // Delaying is off, so the observer runs inside this call and its exception has to be caught
    // and logged there.
    EXPECT_NO_THROW(wrapper->sendNotificationObject("boom", nullptr));
    EXPECT_EQ(log.count("caught an exception"), 1);
}
