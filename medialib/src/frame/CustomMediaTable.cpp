/*
 * Decodes 144-byte custom-media records from a borrowed byte span, building a new record on each
 * access. Counting and look-ups are linear scans through record(), with no cached state. The text
 * fields of a returned record point into the span, so they live only as long as its bytes.
 */
#include "CustomMediaTable.h"

#include <cstring>

namespace quillon {

namespace {

template<typename T>
T load(const uint8_t *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A zero-terminated text field, cut at the field's end when its terminator is missing.
std::string_view text(const uint8_t *p, size_t width)
{
    const auto *chars = reinterpret_cast<const char *>(p);
    return std::string_view(chars, strnlen(chars, width));
}

} // namespace

CustomMediaTable::Record CustomMediaTable::record(uint32_t index) const
{
    const uint8_t *p = _bytes.data() + uint64_t(index) * kRecordSize;
    return Record{load<uint16_t>(p),       text(p + 2, 65),         text(p + 67, 65), text(p + 132, 4),
                  load<uint16_t>(p + 136), load<uint16_t>(p + 138), load<uint32_t>(p + 140)};
}

uint32_t CustomMediaTable::validCount() const
{
    uint32_t valid = 0;
    for (uint32_t i = 0; i < count(); ++i)
        valid += record(i).isValid();
    return valid;
}

std::optional<CustomMediaTable::Record> CustomMediaTable::validRecord(uint32_t index) const
{
    uint32_t seen = 0;
    // Index 0 skips the loop and yields nothing. With kinds 2, 0, 1 in the table, index 2 returns
    // the third record.
    for (uint32_t i = 0; index >= 1 && i < count(); ++i) {
        const Record r = record(i);
        if (r.isValid() && ++seen == index)
            return r;
    }
    return std::nullopt;
}

std::optional<CustomMediaTable::Record> CustomMediaTable::find(uint16_t id) const
{
    for (uint32_t i = 0; i < count(); ++i) {
        const Record r = record(i);
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

std::optional<uint16_t> CustomMediaTable::baseNumber(uint16_t id) const
{
    const auto r = find(id);
    // The first record with the ID decides: if it is ignored, a later valid one with the same ID
    // is not considered.
    if (!r || !r->isValid())
        return std::nullopt;
    return r->mediumNumber();
}

} // namespace quillon
