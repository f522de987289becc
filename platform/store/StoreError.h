#pragma once

#include "platform/Error.h"

namespace store {

inline const QString StoreErrorDomain = QStringLiteral("folvio.store");

// Codes of the "folvio.store" domain. Callers should expect codes they do not know yet.
enum class StoreErrorCode {
    UnknownKey = 1,     // no attribute or relationship of that name
    InvalidValue = 2,   // a value of the wrong type, NaN, out of range
    NotADocument = 3,   // the file is not a Folvio document (or is not SQLite at all)
    Damaged = 4,        // a Folvio document whose content is inconsistent or truncated
    NewerVersion = 5,   // written by a newer Folvio with a schema we do not know
    ReadOnly = 6,       // the context was opened read-only
    NoFile = 7,         // save() on a context that has no file yet
    FileSystem = 8,     // creating, renaming or reading the file failed
    Sqlite = 9,         // SQLite refused an operation; the description holds its message
    AlreadyOpen = 10,   // another window or instance has the document open for writing
    Changed = 11,       // the file was changed, replaced or removed by someone else since it was opened
    Journal = 12,       // a journal beside the document does not yield a valid document; nothing was changed
    Closed = 13,        // the context let go of its file (closeFile()); it saves no more
};

inline platform::Error storeError(StoreErrorCode code, const QString &description)
{
    return platform::Error{StoreErrorDomain, int(code), description};
}

} // namespace store
