/*
 * Checks the header of a big-endian table file and looks tables up in its directory. The header
 * check must come first, because the lookup walks the entries without testing that they lie in the
 * file.
 */
#include "TableFile.h"

#include "Hbc2Status.h"
#include "common/Bytes.h"

#include <cstring>

namespace quillon::hbc2 {

namespace {

constexpr size_t kDirectoryStart = 40;
constexpr size_t kEntrySize = 40;
constexpr size_t kNameWidth = 32;
// Names are compared on their first 31 characters: the 32nd byte of a full-width name is its
// terminator in the files this format comes from.
constexpr size_t kNameCompared = 31;

uint16_t entryCount(std::span<const uint8_t> file)
{
    return loadBE16(file.data() + 32);
}

} // namespace

int32_t hbc2t_load_header(std::span<const uint8_t> file, hbc2t_header &header)
{
    if (file.size() < kDirectoryStart)
        return kFailed;
    const uint8_t *p = file.data();
    if (loadBE32(p) != fourCC("CTSI") || loadBE32(p + 4) != fourCC("HBC2") || p[31] != 0x1A)
        return kFailed;
    const uint32_t version = loadBE32(p + 8);
    // Big-endian packing makes numeric order equal text order, so two comparisons cover the whole
    // range.
    if (version < fourCC("0030") || version > fourCC("003z"))
        return kFailed;
    // Proves the full directory is present: two entries need 40 + 2 x 40 = 120 bytes.
    if (file.size() < kDirectoryStart + kEntrySize * uint64_t(entryCount(file)))
        return kFailed;
    header.magic = loadBE32(p);
    header.kind = loadBE32(p + 4);
    header.version = version;
    header.word12 = loadBE32(p + 12);
    std::memcpy(header.bytes16, p + 16, sizeof header.bytes16);
    return kOk;
}

int32_t hbc2t_get_range(std::span<const uint8_t> file, const char *name, uint32_t &offset, uint32_t &size)
{
    const uint16_t count = entryCount(file);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t *entry = file.data() + kDirectoryStart + kEntrySize * i;
        const auto *entryName = reinterpret_cast<const char *>(entry);
        if (std::strncmp(entryName, name, kNameCompared) != 0)
            continue;
        const uint32_t start = loadBE32(entry + kNameWidth);
        const uint32_t length = loadBE32(entry + kNameWidth + 4);
        // The 64-bit sum cannot wrap, as 0xFFFFFFF0 + 0x20 would in 32 bits. The first matching
        // name decides: if its table does not fit, later duplicates are not tried.
        if (uint64_t(start) + length > file.size())
            return kFailed;
        offset = start;
        size = length;
        return kOk;
    }
    return kFailed;
}

} // namespace quillon::hbc2
