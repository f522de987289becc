/*
 * Builds import candidates, keeps their assigned profile paths and prints them for debugging.
 */
#include "MVXImportedImage.h"

#include <QDebug>
#include <QStringList>

MVXImportedImage MVXImportedImage::importWithURL(const QUrl &url)
{
    return MVXImportedImage(url);
}

void MVXImportedImage::assignProfilePathForIndex(const QString &path, quint32 index)
{
    // Empty paths are never stored here, so an empty lookup means no assignment.
    if (path.isEmpty())
        _profilePaths.remove(index);
    else
        _profilePaths.insert(index, path);
}

QDebug operator<<(QDebug debug, const MVXImportedImage &candidate)
{
    // Gives the caller's stream its spacing and quoting back on return.
    const QDebugStateSaver saver(debug);
    QString pages = QStringLiteral("none");
    // A chosen but empty set prints as {}, not none.
    if (const auto &set = candidate.indexSet()) {
        QStringList indexes;
        for (const quint32 index : *set)
            indexes << QString::number(index);
        pages = QLatin1Char('{') + indexes.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    debug.nospace().noquote() << "MVXImportedImage(" << candidate.url().toString() << ' ' << qUtf8Printable(pages) << ')';
    return debug;
}
