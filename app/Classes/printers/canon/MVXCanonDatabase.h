#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MVXPageSize;

// Canon's model database as the printer-media library quillon reads it: the
// folder "QLNDB" of the first support folder that has one, and the model
// names the library lists there.
//
// GUI thread; sharedDatabase() may be first called from any thread.
class MVXCanonDatabase
{
public:
    // The process-wide database; logs the library's version when made.
    static MVXCanonDatabase &sharedDatabase();

    MVXCanonDatabase() = default;

    // The model-database folder; searched again on every call until one is
    // found, then kept. nullopt while no support folder has one.
    std::optional<QString> databaseFile();
    // The model names, in the library's order; empty (logged) when there is
    // no folder or the library cannot list them.
    QStringList modelNames();
    // The model names the library lists in the model-database folder
    // `folder`; empty (logged) when it cannot list them.
    static QStringList modelNamesIn(const QString &folder);

    // Reads the library's model list (native byte order): a 32-bit count, as many 32-bit offsets
    // from the list's start, and the NUL-terminated UTF-8 names they point
    // to. The list comes from files on disk: a count or an offset that does
    // not fit, or a name without its NUL inside the list, makes the whole
    // list unreadable (nullopt).
    static std::optional<QStringList> namesFromModelList(const QByteArray &list);

    // The GARO page name of the first page size of `pageSizes` (the printer
    // manager's table) whose CPCA id is `cpcaID`; nullopt when none has it.
    static std::optional<QString> garoStringForID(quint16 cpcaID, const QList<std::shared_ptr<MVXPageSize>> &pageSizes);

private:
    std::optional<QString> _databasePath;
};
