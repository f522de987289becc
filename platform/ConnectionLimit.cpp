/*
 * Keeps connections in order of arrival and drops deleted ones before each count or admission.
 */
#include "ConnectionLimit.h"

#include "Log.h"

#include <QTimer>

namespace platform {

void ConnectionLimit::admit(QObject *connection, const std::function<void()> &close)
{
    forgetEnded();
    if (_admitted.size() >= _limits.maxConnections) {
        qCInfo(lcPlatform, "%d connections at once: the oldest one is closed", _limits.maxConnections);
        // Needs maxConnections of at least 1, as takeFirst requires a non-empty list.
        const Admitted oldest = _admitted.takeFirst();
        oldest.close();
    }
    _admitted.append({connection, close});
    // Deleting the connection cancels the timer; until then close may run a second time.
    QTimer::singleShot(_limits.lifetime, connection, close);
}

int ConnectionLimit::count()
{
    forgetEnded();
    return int(_admitted.size());
}

void ConnectionLimit::forgetEnded()
{
    _admitted.removeIf([](const Admitted &admitted) { return admitted.connection.isNull(); });
}

} // namespace platform
