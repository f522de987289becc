#pragma once

#include "platform/Notification.h"

#include <QList>
#include <QObject>
#include <QString>

// Records what the default notification centre delivers under one name
// (from one sender, or from any when none is given), from construction on.
class NotificationRecorder : public QObject
{
public:
    explicit NotificationRecorder(const QString &name, const QObject *sender = nullptr);

    const QList<platform::Notification> &notifications() const { return _notifications; }
    qsizetype count() const { return _notifications.size(); }
    const platform::Notification &last() const { return _notifications.last(); }
    void clear() { _notifications.clear(); }

private:
    QList<platform::Notification> _notifications;
};
