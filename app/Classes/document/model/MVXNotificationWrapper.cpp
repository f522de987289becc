/*
 * Forwards notifications to the default notification center, or queues them while delaying is on.
 * Both the flag and the queue belong to the single shared instance, so switching delaying affects
 * every sender. The order of steps in setDelayNotifications() decides whether something an
 * observer sends in response is queued or posted directly.
 */
#include "MVXNotificationWrapper.h"

#include "platform/NotificationCenter.h"

using platform::NotificationCenter;

MVXNotificationWrapper *MVXNotificationWrapper::instance()
{
    // Created on first use and never deleted, so the pointer stays valid even while static objects
    // are destroyed at exit.
    static MVXNotificationWrapper *wrapper = new MVXNotificationWrapper;
    return wrapper;
}

void MVXNotificationWrapper::sendNotificationObjectUserInfoDeliverImmediately(const QString &name, QObject *object,
                                                                             const QVariantMap &userInfo,
                                                                             bool immediately)
{
    // An immediate notification overtakes those already queued.
    if (immediately || !_delayNotifications)
        NotificationCenter::defaultCenter().post(name, object, userInfo);
    else
        delayedPosts.emplace_back(name, object, userInfo);
}

void MVXNotificationWrapper::sendNotificationObjectUserInfo(const QString &name, QObject *object,
                                                            const QVariantMap &userInfo)
{
    sendNotificationObjectUserInfoDeliverImmediately(name, object, userInfo, false);
}

void MVXNotificationWrapper::sendNotificationObject(const QString &name, QObject *object)
{
    sendNotificationObjectUserInfoDeliverImmediately(name, object, {}, false);
}

void MVXNotificationWrapper::sendNotificationObjectUserInfoOnlyUndelayed(const QString &name, QObject *object,
                                                                        const QVariantMap &userInfo, bool)
{
    if (!_delayNotifications)
        NotificationCenter::defaultCenter().post(name, object, userInfo);
}

void MVXNotificationWrapper::setDelayNotifications(bool delay)
{
    if (delay == _delayNotifications)
        return;
    auto &center = NotificationCenter::defaultCenter();
    if (delay) {
        // Set before the announcement, so that whatever its observers send through the wrapper is
        // already queued.
        _delayNotifications = true;
        center.post(MVXNotificationsAreDelayedNotification, this);
        return;
    }
    // Still delaying while this is delivered: what observers send now joins the batch.
    center.post(MVXNotificationsWillBeUndelayedNotification, this);
    // Cleared before the batch goes out: what an observer sends from here on is posted directly,
    // ahead of the rest of the batch. With A and B queued and an observer of A sending C, the
    // order is A, C, B.
    _delayNotifications = false;
    // Take the batch first: an observer that switches delaying on again while
    // it is posted starts a fresh queue for the next batch.
    std::vector<platform::Notification> batch;
    batch.swap(delayedPosts);
    for (const platform::Notification &n : batch)
        center.post(n, "caught an exception during delayed notification");
    center.post(MVXNotificationsAreUndelayedNotification, this);
}
