#include "NotificationRecorder.h"

#include "platform/NotificationCenter.h"

NotificationRecorder::NotificationRecorder(const QString &name, const QObject *sender)
{
    // Owned by the recorder: the registration ends with it.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name, sender, [this](const platform::Notification &notification) { _notifications << notification; });
}
