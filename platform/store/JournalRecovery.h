#pragma once

#include "DocumentLock.h"

#include "platform/Error.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace store {

// The journal ("-journal") or write-ahead log ("-wal") beside a document
// file that a crash, a restored backup or another program left there.
// SQLite applies such a file to the document the moment it opens it, before
// anything can be checked, and deletes one it cannot use. Here it is applied
// to a copy instead, and the copy is verified as a document of ours; the
// document itself is never written before that. Empty journals (and journals
// SQLite itself ignores) are leftovers; any other file that is no journal,
// and a write-ahead log beside a document in rollback-journal mode (it cannot
// be the document's own), gives an error and stays where it is.
class JournalRecovery
{
public:
    // Checks a recovered copy at `databasePath` as a document; an error
    // means the journal did not yield one.
    using Verifier = std::function<platform::Result<void>(const QString &databasePath)>;

    JournalRecovery() = delete;

    // Whether anything SQLite would read lies beside the document at `path`.
    static bool hasJournal(const QString &path);
    // For writing: the journal is applied to a claimed copy beside the
    // document, which, once verified, replaces it; the journal and its
    // companions go. Leftover empty journals are just removed. Answers the
    // claim on the file now at `path`, or nullptr when nothing had to be
    // applied. On error the document and the journal are as they were.
    static platform::Result<std::unique_ptr<DocumentLock>> recoverInPlace(const QString &path, const Verifier &verify);
    // For reading only: the journal is applied to a copy in a private
    // folder, whose file of the document's name is then verified; nothing
    // beside the document is touched. The folder goes with its owner.
    static platform::Result<std::unique_ptr<QTemporaryDir>> recoverPrivately(const QString &path,
                                                                            const Verifier &verify);
};

} // namespace store
