#pragma once

#include "platform/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <utility>

// Lets a print run's thread wait until the pictures a page still loads have
// arrived, while the GUI thread (which delivers them) stays free. A run must
// not draw a page whose pictures are missing: that would print blank cells.
class MVXPictureWait
{
public:
    // (sender of the notification, the name to report it by).
    using Pending = std::pair<const QObject *, QString>;
    // Runs on the GUI thread: what is still to arrive.
    using Gather = std::function<QList<Pending>()>;

    MVXPictureWait() = delete;

    // From a thread other than the GUI thread: gathers on the GUI thread what
    // is pending, observing `name` of each sender on `center` in the same
    // step (so no notification can slip in between), and waits until each has
    // posted it, was destroyed, or `timeout` has passed. Answers the names of
    // those that did not post (empty: everything arrived). Called on the GUI thread it cannot
    // wait and answers every pending name.
    static QStringList waitForNotifications(platform::NotificationCenter &center, const QString &name,
                                            const Gather &gather, std::chrono::milliseconds timeout);
};
