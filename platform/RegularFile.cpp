/*
 * Opens the path first and then takes type and size from the open descriptor, so both describe the
 * very file that will be read, even if the path is replaced meanwhile.
 */
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

RegularFile::RegularFile(const QString &path)
{
    _fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (_fd < 0) {
        _failure = Failure::CannotOpen;
        _reason = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    struct stat status = {};
    if (::fstat(_fd, &status) != 0) {
        _failure = Failure::CannotOpen;
        _reason = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        _failure = Failure::NotRegularFile;
        _reason = QStringLiteral("not a regular file");
    } else {
        _size = qint64(status.st_size);
        return;
    }
    ::close(_fd);
    // Marks the descriptor as given up, or the destructor would close the same number again, by
    // then perhaps another file's.
    _fd = -1;
}

RegularFile::~RegularFile()
{
    if (_fd >= 0)
        ::close(_fd);
}

int RegularFile::release()
{
    const int fd = _fd;
    _fd = -1;
    return fd;
}

} // namespace platform
