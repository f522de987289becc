/*
 * Applies a rollback journal or write-ahead log lying beside a document to a copy, so that the
 * document is replaced only by a copy that passed the caller's verifier. Both ways in first
 * classify the neighbouring files, then hand the findings to one routine that copies, lets SQLite
 * apply them and verifies. Recovery in place then renames the copy over the document and clears
 * the companions; private recovery leaves the copy in a temporary folder.
 */
#include "JournalRecovery.h"

#include "SqliteDatabase.h"
#include "StoreError.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

const QString JournalSuffix = QStringLiteral("-journal");
const QString WalSuffix = QStringLiteral("-wal");
const QString SharedMemorySuffix = QStringLiteral("-shm");

// Leftover may be deleted or passed over, Journal has to be applied. A file that fits neither has
// no kind of its own, since classify reports it as an error.
enum class Kind { Absent, Leftover, Journal };

struct Companion
{
    QString suffix;
    Kind kind;
};

platform::Error journalError(const QString &document, const QString &suffix, const QString &reason)
{
    return storeError(StoreErrorCode::Journal,
                      QStringLiteral("%1 cannot be opened: beside it lies %2, left by an interrupted save or "
                                     "copied there, and %3. Neither file was changed.")
                          .arg(document, QFileInfo(document + suffix).fileName(), reason));
}

// Whether the header of `document` (bytes 18 and 19: the write and read
// versions) puts it in write-ahead-log mode. Only such a document can own a
// WAL; SQLite would still merge a foreign one into a rollback-mode file.
bool inWalMode(const QString &document)
{
    platform::RegularFile file(document);
    uchar versions[2] = {};
    // A file too short to hold both bytes counts as not in WAL mode, and so does one that cannot
    // be opened, so a log beside it is refused.
    return file.isOpen() && ::pread(file.fd(), versions, sizeof versions, 18) == qint64(sizeof versions) &&
           versions[0] == 2 && versions[1] == 2;
}

// What lies at `document + suffix`: nothing, something SQLite would pass
// over (empty, or a journal whose header was cleared), or a journal or WAL
// with a valid header. Anything else is an error.
platform::Result<Kind> classify(const QString &document, const QString &suffix)
{
    const QByteArray name = QFile::encodeName(document + suffix);
    struct stat status = {};
    // lstat looks at the entry itself, so a symbolic link, even a dangling one, fails the
    // regular-file test below rather than being followed.
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return Kind::Absent;
        return journalError(document, suffix, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(status.st_mode))
        return journalError(document, suffix, QStringLiteral("it is not a file"));
    if (status.st_size == 0)
        return Kind::Leftover;
    platform::RegularFile file(document + suffix);
    uchar head[8] = {};
    // A short read is no error: the rest of head stays zero, and as the signatures end in a
    // nonzero byte, a truncated header cannot match.
    if (!file.isOpen() || ::pread(file.fd(), head, sizeof head, 0) < 0)
        return journalError(document, suffix, QStringLiteral("it cannot be read"));
    if (suffix == JournalSuffix) {
        static const uchar magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
        if (head[0] == 0)
            return Kind::Leftover;
        if (std::memcmp(head, magic, sizeof magic) == 0)
            return Kind::Journal;
    } else {
        const quint32 magic = qFromBigEndian<quint32>(head);
        if (magic == 0x377f0682 || magic == 0x377f0683) {
            if (!inWalMode(document))
                return journalError(document, suffix,
                                    QStringLiteral("it is a write-ahead log, which this document (kept with a "
                                                   "rollback journal) never has"));
            return Kind::Journal;
        }
    }
    return journalError(document, suffix, QStringLiteral("it is not a journal Folvio can use"));
}

// Answers the files present, rollback journal first, leftovers included. The first one that cannot
// be classified ends the search with its error, so callers act on a full picture or not at all.
platform::Result<std::vector<Companion>> companions(const QString &document)
{
    std::vector<Companion> found;
    for (const QString &suffix : {JournalSuffix, WalSuffix}) {
        platform::Result<Kind> kind = classify(document, suffix);
        if (!kind)
            return kind.error();
        if (*kind != Kind::Absent)
            found.push_back({suffix, *kind});
    }
    return found;
}

platform::Result<void> copyFile(const QString &from, const QString &to)
{
    platform::RegularFile source(from);
    QFile target(to);
    if (!source.isOpen())
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot read %1: %2").arg(from, source.reason()));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot write %1: %2").arg(to, target.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(source.fd(), buffer.data(), std::size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot read %1: %2")
                                                              .arg(from, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n)
            return storeError(StoreErrorCode::FileSystem,
                              QStringLiteral("cannot write %1: %2").arg(to, target.errorString()));
    }
    // QFile buffers writes, so a full disk may show up only here; left to the destructor, the
    // failure would go unnoticed.
    if (!target.flush())
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot write %1: %2").arg(to, target.errorString()));
    return platform::ResultOk();
}

// The document and its journals copied to `copy`, SQLite left to apply them
// (its first read does), the result in rollback-journal mode, then verified.
platform::Result<void> recoverCopy(const QString &document, const std::vector<Companion> &found, const QString &copy,
                                   const JournalRecovery::Verifier &verify)
{
    if (platform::Result<void> r = copyFile(document, copy); !r)
        return r;
    QString applied;
    for (const Companion &c : found) {
        if (c.kind != Kind::Journal)
            continue;
        // The companion must carry the copy's name plus its suffix, because that is where SQLite
        // looks for it: for a copy named x, the log is x-wal.
        if (platform::Result<void> r = copyFile(document + c.suffix, copy + c.suffix); !r)
            return r;
        applied = c.suffix;
    }
    // With nothing to apply, SQLite is not opened here and the verifier's error is passed on
    // unchanged, without blaming a journal.
    if (applied.isEmpty())
        return verify(copy);
    {
        // The handle goes out of scope before verify gets the file. Switching the mode makes
        // SQLite read the copy, which rolls back a hot journal or folds in the log.
        platform::Result<SqliteDatabase> db = SqliteDatabase::open(copy, SQLITE_OPEN_READWRITE);
        platform::Result<QString> mode = db ? db->queryText(QStringLiteral("PRAGMA journal_mode=DELETE"))
                                            : platform::Result<QString>(db.error());
        if (!mode)
            return journalError(document, applied,
                                QStringLiteral("applying it failed (%1)").arg(mode.error().description));
    }
    if (platform::Result<void> r = verify(copy); !r)
        return journalError(document, applied,
                            QStringLiteral("applying it does not give a valid document (%1)").arg(r.error().description));
    return platform::ResultOk();
}

void removeCompanions(const QString &file)
{
    for (const QString &suffix : {JournalSuffix, WalSuffix, SharedMemorySuffix})
        QFile::remove(file + suffix);
}

} // namespace

// Looks at names alone, so an empty leftover or a dangling link counts too; what the file is worth
// is settled by classify.
bool JournalRecovery::hasJournal(const QString &path)
{
    struct stat status = {};
    for (const QString &suffix : {JournalSuffix, WalSuffix}) {
        if (::lstat(QFile::encodeName(path + suffix).constData(), &status) == 0)
            return true;
    }
    return false;
}

platform::Result<std::unique_ptr<DocumentLock>> JournalRecovery::recoverInPlace(const QString &path,
                                                                                 const Verifier &verify)
{
    platform::Result<std::vector<Companion>> found = companions(path);
    if (!found)
        return found.error();
    const bool anyJournal = std::any_of(found->begin(), found->end(),
                                        [](const Companion &c) { return c.kind == Kind::Journal; });
    if (!anyJournal) {
        // Every companion found is a leftover here, since an unusable file has already returned an
        // error. The null claim means success with nothing applied, and callers have to expect it.
        removeCompanions(path);
        return std::unique_ptr<DocumentLock>();
    }
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // The copy takes the document's permission bits, since it will take its place: a st_mode of
    // 0100640 masked with 07777 leaves 0640.
    platform::Result<std::unique_ptr<DocumentLock>> copy = DocumentLock::createBeside(path, int(status.st_mode & 07777));
    if (!copy)
        return copy.error();
    const QString copyPath = (*copy)->path();
    // Each step runs only if the ones before it succeeded. The copy is synced before the rename so
    // that the document's name does not come to point at contents still unwritten.
    platform::Result<void> recovered = recoverCopy(path, *found, copyPath, verify);
    if (recovered)
        recovered = (*copy)->sync();
    if (recovered && std::rename(QFile::encodeName(copyPath).constData(), QFile::encodeName(path).constData()) != 0)
        recovered = storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot replace %1: %2")
                                                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!recovered) {
        removeCompanions(copyPath);
        QFile::remove(copyPath);
        return recovered.error();
    }
    (*copy)->movedTo(path);
    (*copy)->noteOwnChange();
    // Only now that the recovered document is in place may the journal go:
    // until then it is what restores the document.
    removeCompanions(path);
    // The rename and the deletions are changes to the folder, so syncing the copy alone does not
    // make them durable.
    if (platform::Result<void> r = DocumentLock::syncFolderOf(path); !r)
        return r.error();
    return std::move(copy).value();
}

platform::Result<std::unique_ptr<QTemporaryDir>> JournalRecovery::recoverPrivately(const QString &path,
                                                                                  const Verifier &verify)
{
    platform::Result<std::vector<Companion>> found = companions(path);
    if (!found)
        return found.error();
    // QTemporaryDir deletes its folder when destroyed, so a failed return below clears the partial
    // copy, and on success the caller must keep the folder for as long as it reads the file.
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot make a private copy of %1: %2").arg(path, folder->errorString()));
    if (platform::Result<void> r = recoverCopy(path, *found, folder->filePath(QFileInfo(path).fileName()), verify); !r)
        return r.error();
    return folder;
}

} // namespace store
