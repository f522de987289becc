/*
 * Writes the standard model folder into temporary support folders, then writes zAV6400's database
 * again with the capabilities a test asked for. When the folders cannot be made, the constructor
 * stops early and isValid() stays false.
 */
#include "CanonModelFolder.h"

#include "StandardModelDatabases.h"
#include "StandardModelFolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>

CanonModelFolder::CanonModelFolder(const QMap<quint16, quint32> &capabilities6400)
{
    if (!_folders.isValid() || !QDir().mkpath(databaseFolder()))
        return;
    const std::string folder = databaseFolder().toStdString();
    quillon::fixture::writeStandardModelFolder(folder);
    quillon::fixture::ModelDatabaseWriter db = quillon::fixture::standardModelDatabase6400();
    auto &items = db.capabilities.items;
    for (auto it = capabilities6400.cbegin(); it != capabilities6400.cend(); ++it) {
        // Drops the standard entry first, so that a replaced id does not appear twice.
        items.erase(std::remove_if(items.begin(), items.end(), [&](const auto &item) { return item.id == it.key(); }),
                    items.end());
        db.capability32(it.key(), it.value());
    }
    // Restores ascending id order after the additions.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    quillon::fixture::writeFile(folder + "/" + quillon::fixture::standard::kModelDb6400, db.bytes());
    _valid = true;
}

QString CanonModelFolder::databaseFolder() const
{
    return QDir(_folders.systemFolder()).filePath(QStringLiteral("QLNDB"));
}

void CanonModelFolder::truncateModelDatabase6400(qint64 bytes)
{
    QFile file(QDir(databaseFolder()).filePath(QString::fromLatin1(quillon::fixture::standard::kModelDb6400)));
    // resize() would also lengthen a file, so `bytes` must not exceed its present size.
    file.resize(bytes);
}
