/*
 * Opens regular files and reads checked ranges from them; readWhole goes through open, readVector
 * and readAt in turn. The size is taken once at opening, and every range is checked against it.
 */
#include "File.h"

#include <sys/stat.h>

namespace quillon {

std::optional<File> File::open(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    struct stat st {};
    // The stream has no owner yet, so this path closes it by hand; once inside a File, the Closer
    // does.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        std::fclose(f);
        return std::nullopt;
    }
    return File(f, static_cast<uint64_t>(st.st_size));
}

bool File::readAt(uint64_t offset, void *out, uint64_t length) const
{
    if (!contains(offset, length))
        return false;
    if (length == 0)
        return true;
    // Seeking each time makes a read independent of where the previous one ended.
    if (fseeko(_file.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, length, _file.get()) == length;
}

std::optional<std::vector<uint8_t>> File::readVector(uint64_t offset, uint64_t length) const
{
    // Checked before the vector is allocated, so an oversized length costs no memory.
    if (!contains(offset, length))
        return std::nullopt;
    std::vector<uint8_t> bytes(length);
    if (!readAt(offset, bytes.data(), length))
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> File::readWhole(const std::string &path, uint64_t maxBytes)
{
    const auto file = open(path);
    if (!file || file->size() > maxBytes)
        return std::nullopt;
    return file->readVector(0, file->size());
}

} // namespace quillon
