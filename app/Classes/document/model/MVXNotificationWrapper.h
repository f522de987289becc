#pragma once

#include "platform/Notification.h"

#include <QObject>

#include <vector>

// Posts the model's change notifications, holding them back while the model is
// rebuilt. With delaying on, everything sent through the wrapper is queued and
// posted in order when delaying is switched off, framed by the will-be-undelayed
// and are-undelayed notifications (pages gather their cell changes on the first).
// The flag is a switch, not a counter. GUI thread only.
class MVXNotificationWrapper : public QObject
{
    Q_OBJECT

public:
    static MVXNotificationWrapper *instance();

    void sendNotificationObjectUserInfoDeliverImmediately(const QString &name, QObject *object,
                                                          const QVariantMap &userInfo, bool immediately);
    void sendNotificationObjectUserInfo(const QString &name, QObject *object, const QVariantMap &userInfo);
    void sendNotificationObject(const QString &name, QObject *object);
    // Posts at once when delaying is off; drops the notification while it is on.
    void sendNotificationObjectUserInfoOnlyUndelayed(const QString &name, QObject *object,
                                                     const QVariantMap &userInfo, bool onlyUndelayed);

    bool delayNotifications() const { return _delayNotifications; }
    void setDelayNotifications(bool delay);

private:
    MVXNotificationWrapper() = default;

    std::vector<platform::Notification> delayedPosts;
    bool _delayNotifications = false;
};

inline const QString MVXNotificationsAreDelayedNotification = QStringLiteral("MVXNotificationsAreDelayedNotification");
inline const QString MVXNotificationsWillBeUndelayedNotification =
    QStringLiteral("MVXNotificationsWillBeUndelayedNotification");
inline const QString MVXNotificationsAreUndelayedNotification = QStringLiteral("MVXNotificationsAreUndelayedNotification");
