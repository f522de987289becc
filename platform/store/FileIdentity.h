#pragma once

#include <QString>

#include <optional>

namespace store {

// Which file a path or descriptor names: its device and inode. Two paths of
// one file (hard links, symbolic links, other spellings) have one identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    // std::nullopt when there is no such file (or it cannot be examined).
    static std::optional<FileIdentity> ofPath(const QString &path);
    static std::optional<FileIdentity> ofDescriptor(int fd);

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace store
