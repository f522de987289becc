/*
 * Swaps an entry in by two renames; the old one is parked first because QDir::rename does not
 * replace an existing target.
 */
#include "MVXRenameIntoPlace.h"

#include <QDir>

platform::Result<void> renameIntoPlace(const QString &fresh, const QString &target, const QString &previous,
                                       const QString &parking)
{
    const QString domain = QStringLiteral("folvio.files");
    // An empty `previous` skips both the parking and the move back.
    const bool hadPrevious = !previous.isEmpty();
    if (hadPrevious && !QDir().rename(previous, parking))
        return platform::Error{domain, 1, QStringLiteral("Cannot replace %1").arg(previous)};
    if (!QDir().rename(fresh, target)) {
        if (hadPrevious)
            QDir().rename(parking, previous);
        return platform::Error{domain, 2, QStringLiteral("Cannot install %1").arg(target)};
    }
    return platform::ResultOk();
}
