/*
 * Holds an flock on a document's file for one writer and notices when another program has moved,
 * replaced or altered that file. A claim starts in acquire for an existing file or in createBeside
 * for a new temporary one; both take the identity from the open descriptor, and the constructor
 * records the change counter. checkUnchanged belongs before a save, and noteOwnChange after each
 * write of our own, or the next check takes that write for a foreign one. removeLeftoversBeside
 * uses the same lock to tell abandoned temporary files from those in use.
 */
#include "DocumentLock.h"

#include "StoreError.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// Reads errno, so it must run before any other call that could overwrite it.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Fails at once with EWOULDBLOCK instead of waiting. An flock belongs to the open file, not to the
// process, so a second open of the document in this same process is refused as well.
bool claim(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Our temporary files are SQLite databases, or not yet: still empty, or
// with their first page not written when the save was killed (zeros where
// the header goes). Anything else that happens to match their names is not
// ours.
bool startsLikeOurDatabase(int fd)
{
    // The 15 characters and their closing NUL fill the 16 bytes, and the NUL is compared too.
    static const char magic[16] = "SQLite format 3";
    static const char unwritten[sizeof magic] = {};
    char head[sizeof magic] = {};
    const ssize_t read = ::pread(fd, head, sizeof head, 0);
    if (read == 0)
        return true;
    // A failed read (-1) or a file of 1 to 15 bytes gives false, so such a file is kept.
    return read == qint64(sizeof head) &&
           (std::memcmp(head, magic, sizeof magic) == 0 || std::memcmp(head, unwritten, sizeof head) == 0);
}

// Where SQLite counts the transactions committed to a file.
constexpr off_t ChangeCounterOffset = 24;

} // namespace

// changeCounter() reads through _fd, so _fd must stay declared before _changeCounter: members are
// initialised in declaration order.
DocumentLock::DocumentLock(int fd, const QString &path, const FileIdentity &identity)
    : _fd(fd), _path(path), _identity(identity), _changeCounter(changeCounter())
{}

DocumentLock::~DocumentLock()
{
    ::close(_fd);
}

platform::Result<std::unique_ptr<DocumentLock>> DocumentLock::acquire(const QString &path)
{
    platform::RegularFile file(path);
    if (file.failure() == platform::RegularFile::Failure::NotRegularFile)
        return storeError(StoreErrorCode::NotADocument,
                          QStringLiteral("%1 is not a Folvio document (not a regular file)").arg(path));
    if (!file.isOpen())
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot read %1: %2").arg(path, file.reason()));
    // Taken from the descriptor, not the path, so that it describes the file being locked even if
    // the path is renamed meanwhile.
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(file.fd());
    if (!identity)
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot read %1: %2").arg(path, systemReason()));
    if (!claim(file.fd())) {
        if (errno == EWOULDBLOCK)
            return storeError(StoreErrorCode::AlreadyOpen,
                              QStringLiteral("%1 is already open for editing, in another window or another copy of "
                                             "Folvio. Close it there first, or open it read-only.")
                                  .arg(path));
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot lock %1: %2").arg(path, systemReason()));
    }
    // The new lock takes over the descriptor here and closes it in its destructor.
    return std::unique_ptr<DocumentLock>(new DocumentLock(file.release(), path, *identity));
}

platform::Result<std::unique_ptr<DocumentLock>> DocumentLock::createBeside(const QString &path, int mode)
{
    const QFileInfo target(path);
    // For "/d/plan.x" the template is "/d/.plan.x.XXXXXX". mkostemp writes the six random
    // characters into this buffer, so the final name is decoded from it afterwards. Staying in the
    // same folder lets a later rename stay within one file system.
    QByteArray name = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                         + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot create a file beside %1: %2").arg(path, systemReason()));
    const QString created = QFile::decodeName(name);
    const std::optional<FileIdentity> identity = FileIdentity::ofDescriptor(fd);
    // mkostemp creates the file readable and writable by its owner only; fchmod then sets `mode`
    // exactly, without the umask.
    if (!claim(fd) || !identity || ::fchmod(fd, mode_t(mode)) != 0) {
        // Kept before close and remove, which may change errno.
        const QString reason = systemReason();
        ::close(fd);
        QFile::remove(created);
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("cannot create a file beside %1: %2").arg(path, reason));
    }
    return std::unique_ptr<DocumentLock>(new DocumentLock(fd, created, *identity));
}

void DocumentLock::removeLeftoversBeside(const QString &path)
{
    const QFileInfo document(path);
    const std::optional<FileIdentity> documentIdentity = FileIdentity::ofPath(path);
    // Leftovers of every document of this kind in the folder: a Save As to a
    // new name that was killed leaves files named after that name, which no
    // later save under it may ever clean.
    const QString suffix = document.suffix();
    // For "plan.x" this matches ".plan.x.a1B2c3" and also ".other.x.Zz9Yy8". Without an extension
    // only files named after this very document match.
    const QString names = suffix.isEmpty() ? QRegularExpression::escape(document.fileName())
                                            : QStringLiteral(".+\\.") + QRegularExpression::escape(suffix);
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}$").arg(names));
    const QDir folder = document.absoluteDir();
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : entries) {
        const bool isJournal = name.endsWith(QLatin1String("-journal"));
        // sizeof counts the closing NUL, hence the minus one: 8 characters are cut off.
        const QString base = isJournal ? name.chopped(int(sizeof("-journal")) - 1) : name;
        if (!ours.match(base).hasMatch())
            continue;
        const QString file = folder.filePath(base);
        if (isJournal) {
            // A journal whose temporary file is gone can roll back nothing.
            if (!entries.contains(base))
                QFile::remove(folder.filePath(name));
            continue;
        }
        // The entry may have changed since the folder was listed: O_NOFOLLOW refuses a symbolic
        // link and O_NONBLOCK keeps a FIFO from blocking the open. fstat then checks the file
        // actually opened.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK
                                                                        | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat status = {};
        // The claim comes last, so a file that fails an earlier test is not locked even briefly. A
        // claim that fails means a save is still using the file.
        const bool leftover = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                              && FileIdentity::ofDescriptor(fd) != documentIdentity
                              && startsLikeOurDatabase(fd) && claim(fd);
        if (leftover) {
            // The journal has to go here: on its own turn in the loop it is skipped, because
            // `entries` still lists its base file. The claim is held until both are removed.
            QFile::remove(file + QStringLiteral("-journal"));
            QFile::remove(file);
        }
        ::close(fd);
    }
}

platform::Result<void> DocumentLock::syncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString reason = systemReason();
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("the system could not confirm that the folder of %1 is written to the "
                                         "disk (%2)")
                              .arg(path, reason));
    return platform::ResultOk();
}

// Reads bytes 24 to 27, stored big-endian: 00 00 01 02 gives 258. A file too short to hold them,
// such as one just created, gives nullopt.
std::optional<quint32> DocumentLock::changeCounter() const
{
    uchar bytes[4] = {};
    if (::pread(_fd, bytes, sizeof bytes, ChangeCounterOffset) != qint64(sizeof bytes))
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes);
}

// The identity must be compared before the counter. The counter is read through _fd, which still
// shows the old file after another one has taken its path.
platform::Result<void> DocumentLock::checkUnchanged(const QString &path) const
{
    const std::optional<FileIdentity> now = FileIdentity::ofPath(path);
    if (!now)
        return storeError(StoreErrorCode::Changed,
                          QStringLiteral("%1 was moved or deleted by another program since it was opened. Save the "
                                         "document under a new name to keep your changes.")
                              .arg(path));
    if (*now != _identity)
        return storeError(StoreErrorCode::Changed,
                          QStringLiteral("%1 was replaced by another file since it was opened. Save the document "
                                         "under a new name to keep your changes.")
                              .arg(path));
    // Any difference counts, not just a higher number. Two nullopts are equal, so a new file that
    // is still empty passes.
    if (changeCounter() != _changeCounter)
        return storeError(StoreErrorCode::Changed,
                          QStringLiteral("%1 was changed by another program since it was opened; saving would "
                                         "overwrite those changes. Save the document under a new name to keep "
                                         "yours.")
                              .arg(path));
    return platform::ResultOk();
}

void DocumentLock::noteOwnChange()
{
    _changeCounter = changeCounter();
}

// Covers the file's content only; a new or changed name in the folder needs syncFolderOf.
platform::Result<void> DocumentLock::sync() const
{
    if (::fsync(_fd) != 0)
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot write %1 to the disk: %2")
                                                          .arg(_path, systemReason()));
    return platform::ResultOk();
}

} // namespace store
