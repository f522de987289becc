#pragma once

#include "SupportFolderFixture.h"
#include "printers/canon/MVXCanonDatabase.h"

#include <QMap>
#include <QString>

#include <memory>

// Support folders whose system folder holds Canon's model database "QLNDB"
// as the standard quillon fixture writes it (models zAV6400 and zAV8300),
// with 32-bit capabilities of zAV6400 replaced or added as a test needs. The
// folders are the application's support folders while the object lives.
class CanonModelFolder
{
public:
    static inline const QString Model6400 = QStringLiteral("zAV6400");
    static inline const QString Model8300 = QStringLiteral("zAV8300");

    explicit CanonModelFolder(const QMap<quint16, quint32> &capabilities6400 = {});

    bool isValid() const { return _valid; }
    QString databaseFolder() const;
    // A database object of its own (not the process-wide one) over the folder.
    MVXCanonDatabase &database() { return _database; }
    // Cuts zAV6400's model database file to its first `bytes` bytes.
    void truncateModelDatabase6400(qint64 bytes);

private:
    SupportFolderFixture _folders;
    MVXCanonDatabase _database;
    bool _valid = false;
};
