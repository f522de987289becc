#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillon {

// The custom-media table (section 4102): 144-byte records, machine order:
//   0 custom-media ID (16-bit), 2 name (65), 67 localized name (65), 132 language code (4),
//   136 base medium number (16-bit), 138 alternative medium number (16-bit), 140 kind (32-bit:
//   0 base, 1 alternative, 2 ignore).
// A record is valid when its kind is 0 or 1. The record count is taken from the 32-bit section
// size, so it never wraps.
class CustomMediaTable
{
public:
    static constexpr uint32_t kRecordSize = 144;

    struct Record
    {
        uint16_t id;
        std::string_view name;
        std::string_view localizedName;
        std::string_view language;
        uint16_t baseNumber;
        uint16_t alternativeNumber;
        uint32_t kind;

        bool isValid() const { return kind == 0 || kind == 1; }
        // The medium of a database that a valid record stands for.
        uint16_t mediumNumber() const { return kind == 0 ? baseNumber : kind == 1 ? alternativeNumber : 0; }
    };

    explicit CustomMediaTable(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    uint32_t count() const { return static_cast<uint32_t>(_bytes.size() / kRecordSize); }
    uint32_t validCount() const;
    // Record at an index from 0 (below count()).
    Record record(uint32_t index) const;
    // The index-th valid record, from 1.
    std::optional<Record> validRecord(uint32_t index) const;
    // The first record with a custom-media ID.
    std::optional<Record> find(uint16_t id) const;
    // The database medium a custom medium stands for: only for a valid record.
    std::optional<uint16_t> baseNumber(uint16_t id) const;

private:
    std::span<const uint8_t> _bytes;
};

} // namespace quillon
