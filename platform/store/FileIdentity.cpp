/*
 * Reads a device and inode pair with stat for a path or fstat for an open descriptor, both through
 * one conversion.
 */
#include "FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace store {

namespace {

FileIdentity identityOf(const struct stat &status)
{
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

} // namespace

std::optional<FileIdentity> FileIdentity::ofPath(const QString &path)
{
    struct stat status = {};
    // stat follows symbolic links, so a link answers its target's identity.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

} // namespace store
