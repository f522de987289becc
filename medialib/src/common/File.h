#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// A file opened for binary reading. Every read names its offset and length and is refused when
// it does not lie inside the file, so a length or offset taken from the file cannot make it
// read past the end or allocate more than the file holds.
class File
{
public:
    // Nothing when the path cannot be opened or is not a regular file.
    static std::optional<File> open(const std::string &path);

    uint64_t size() const { return _size; }
    bool contains(uint64_t offset, uint64_t length) const
    {
        return offset <= _size && length <= _size - offset;
    }
    // Reads exactly length bytes at offset into out; false when they are not all in the file.
    bool readAt(uint64_t offset, void *out, uint64_t length) const;
    // The bytes [offset, offset + length) as a new vector (only after contains()).
    std::optional<std::vector<uint8_t>> readVector(uint64_t offset, uint64_t length) const;

    // The whole file, when it opens and holds at most maxBytes.
    static std::optional<std::vector<uint8_t>> readWhole(const std::string &path, uint64_t maxBytes);

private:
    struct Closer
    {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    File(std::FILE *f, uint64_t size) : _file(f), _size(size) {}

    std::unique_ptr<std::FILE, Closer> _file;
    uint64_t _size = 0;
};

} // namespace quillon
