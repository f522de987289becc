#pragma once

#include "common/ByteView.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillon::vazo3 {

// An unpacked medium record: the 46-byte head, the medium strings and the optimize blocks with
// their print-mode blocks, resolution slots and halftone records. Every member read checks that
// the record holds it.
class MediumRecord
{
public:
    explicit MediumRecord(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}

    ByteView view() const { return ByteView(_bytes.data(), _bytes.size()); }

    // Width in bytes of a member of each kind (1, 2 or 4), or 0 for a number that is none.
    static int headMemberWidth(uint16_t member);
    static int optimizeMemberWidth(uint16_t member);
    static int resolutionMemberWidth(uint16_t member);
    static int halftoneMemberWidth(uint16_t member);

    // The 64 bytes of medium string k (0 to 19).
    const uint8_t *string(int k) const;

    // Record offset of the current optimize block: the first when the medium has fewer than two,
    // else the one whose identifier is the current optimize mode (head member 42).
    std::optional<uint64_t> currentOptimizeBlock() const;
    // Record offset of the optimize block with an identifier, among all of the medium's blocks.
    std::optional<uint64_t> optimizeBlockWithId(uint32_t identifier) const;

    // Record offsets inside the current optimize block; print mode and resolution must be valid
    // bits that the block and its print-mode block offer.
    std::optional<uint64_t> printModeBlock(uint16_t printMode) const;
    std::optional<uint64_t> resolutionSlot(uint16_t printMode, uint16_t resolution) const;
    std::optional<uint64_t> halftoneRecord(uint16_t printMode, uint16_t resolution) const;

    // Member values (16- or 32-bit as the member's width says).
    std::optional<uint32_t> optimizeMember(uint16_t member) const;
    std::optional<uint32_t> resolutionMember(uint16_t printMode, uint16_t resolution,
                                             uint16_t member) const;
    std::optional<uint32_t> halftoneMember(uint16_t printMode, uint16_t resolution,
                                           uint16_t member) const;

private:
    std::optional<uint64_t> optimizeBlock(uint16_t index) const;
    std::optional<uint32_t> member(std::optional<uint64_t> base, uint16_t member, int width) const;

    std::vector<uint8_t> _bytes;
};

} // namespace quillon::vazo3
