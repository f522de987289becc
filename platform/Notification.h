#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace platform {

// One announcement: its name, the object it is about (may be null) and its user info.
// The object is held weakly: a notification never keeps its sender alive.
struct Notification
{
    QString name;
    QPointer<QObject> object;
    QVariantMap userInfo;

    Notification() = default;
    Notification(QString n, QObject *o = nullptr, QVariantMap info = {})
        : name(std::move(n)), object(o), userInfo(std::move(info))
    {}
};

} // namespace platform
