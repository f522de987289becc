/*
 * Assembles a table file in memory: a 40-byte head, a directory of 40 bytes per entry, then the
 * entries' data back to back. The big-endian helpers are shared with the other table writers and
 * readers.
 */
#include "Hbc2FileWriter.h"

#include <algorithm>

namespace quillon::fixture {

void appendBE16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendBE32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Overwrites four existing bytes and does not grow the vector; at() throws if the range passes its
// end.
void putBE32(std::vector<uint8_t> &out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.at(offset + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The bytes are widened before shifting, since a plain byte promotes to int and 0x80 or more
// shifted by 24 would reach the sign bit.
uint32_t readBE32(const std::vector<uint8_t> &bytes, size_t offset)
{
    return (uint32_t(bytes.at(offset)) << 24) | (uint32_t(bytes.at(offset + 1)) << 16)
        | (uint32_t(bytes.at(offset + 2)) << 8) | bytes.at(offset + 3);
}

uint16_t readBE16(const std::vector<uint8_t> &bytes, size_t offset)
{
    return static_cast<uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

std::vector<uint8_t> Hbc2FileWriter::write(const Hbc2File &file)
{
    std::vector<uint8_t> out = {'C', 'T', 'S', 'I', 'H', 'B', 'C', '2'};
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < file.version.size() ? static_cast<uint8_t>(file.version[i]) : '0');
    appendBE32(out, file.word12);
    out.insert(out.end(), file.bytes16.begin(), file.bytes16.end());
    out.resize(31, 0);
    out.push_back(0x1A);
    appendBE16(out, static_cast<uint16_t>(file.entries.size()));
    out.resize(40, 0);
    // Data starts right after the directory, so two entries put the first table at 40 + 80 = 120.
    // Each offset then advances by the size of the entry before.
    uint32_t offset = static_cast<uint32_t>(40 + 40 * file.entries.size());
    for (const Hbc2Entry &entry : file.entries) {
        std::vector<uint8_t> name(32, 0);
        // A name of 32 bytes or more fills the field and leaves no terminating NUL.
        std::copy_n(entry.name.begin(), std::min<size_t>(entry.name.size(), 32), name.begin());
        out.insert(out.end(), name.begin(), name.end());
        appendBE32(out, offset);
        appendBE32(out, static_cast<uint32_t>(entry.data.size()));
        offset += static_cast<uint32_t>(entry.data.size());
    }
    for (const Hbc2Entry &entry : file.entries)
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    return out;
}

} // namespace quillon::fixture
