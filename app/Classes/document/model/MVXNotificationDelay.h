#pragma once

#include "document/model/MVXNotificationWrapper.h"

// Switches the notification wrapper's delaying on for a scope and then
// restores the state it found, also when the scope is left early: delaying
// left on by mistake would hold back every later cell and page announcement.
// Scopes nest: only the outermost one lets the held-back announcements go.
// GUI thread only.
class MVXNotificationDelay
{
public:
    MVXNotificationDelay() : _wasDelaying(MVXNotificationWrapper::instance()->delayNotifications())
    {
        MVXNotificationWrapper::instance()->setDelayNotifications(true);
    }
    ~MVXNotificationDelay() { MVXNotificationWrapper::instance()->setDelayNotifications(_wasDelaying); }
    Q_DISABLE_COPY_MOVE(MVXNotificationDelay)

private:
    const bool _wasDelaying;
};
