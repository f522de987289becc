/*
 * Finds members in an unpacked record by narrowing an offset step by step: optimize block, then
 * print-mode block, then resolution slot or halftone record. Each step returns nothing when the
 * one before it failed or the requested bit is not offered, and the final member read passes that
 * on. The width functions decide which member numbers exist, so a number they do not know also
 * reads as nothing. Offsets are relative to the start of the record.
 */
#include "MediumRecord.h"

#include "Vazo3Layout.h"

namespace quillon::vazo3 {

int MediumRecord::headMemberWidth(uint16_t member)
{
    switch (member) {
    case 2: case 3:
        return 1;
    case 0: case 4: case 14: case 16: case 18: case 20: case 22: case 24: case 30: case 32:
        return 2;
    case 6: case 10: case 26: case 34: case 38: case 42:
        return 4;
    default:
        return 0;
    }
}

int MediumRecord::optimizeMemberWidth(uint16_t member)
{
    switch (member) {
    case 12: case 14: case 16: case 18: case 20: case 22: case 32: case 34: case 44: case 46:
        return 2;
    case 4: case 8:
        return 4;
    default:
        return 0;
    }
}

// Even numbers from 6 to 28 are 16-bit; from 30 to 54 the members are 32-bit and four apart, so 34
// is valid but 32 gives 0.
int MediumRecord::resolutionMemberWidth(uint16_t member)
{
    if (member >= 6 && member <= 28 && member % 2 == 0)
        return 2;
    if (member >= 30 && member <= 54 && (member - 30) % 4 == 0)
        return 4;
    return 0;
}

int MediumRecord::halftoneMemberWidth(uint16_t member)
{
    return member >= 6 && member <= 24 && member % 2 == 0 ? 2 : 0;
}

const uint8_t *MediumRecord::string(int k) const
{
    const uint64_t offset = kStringsOffset + uint64_t(k) * kStringSize;
    // A negative k wraps in the unsigned offset above, but it is rejected here before the offset
    // is used.
    if (k < 0 || k >= kLanguages || !view().has(offset, kStringSize))
        return nullptr;
    return _bytes.data() + offset;
}

std::optional<uint64_t> MediumRecord::optimizeBlock(uint16_t index) const
{
    const uint64_t offset = kOptimizeBlocksOffset + uint64_t(index) * kOptimizeBlockSize;
    if (!view().has(offset, kOptimizeBlockSize))
        return std::nullopt;
    return offset;
}

// Scans in stored order, so the first of two equal identifiers wins. A count that runs past the
// end of the record ends the search with nothing.
std::optional<uint64_t> MediumRecord::optimizeBlockWithId(uint32_t identifier) const
{
    const uint16_t count = view().u16(kMemberOptimizeCount);
    for (uint16_t i = 0; i < count; ++i) {
        const auto block = optimizeBlock(i);
        if (!block)
            return std::nullopt;
        if (view().u32(*block + kOptimizeIdentifier) == identifier)
            return block;
    }
    return std::nullopt;
}

std::optional<uint64_t> MediumRecord::currentOptimizeBlock() const
{
    // With a count of 0 or 1 the current mode in the head is not consulted; a count of 0 still
    // tries block 0, which succeeds if the record is long enough to hold it.
    if (view().u16(kMemberOptimizeCount) < 2)
        return optimizeBlock(0);
    return optimizeBlockWithId(view().u32(kMemberCurrentOptimizeMode));
}

std::optional<uint64_t> MediumRecord::printModeBlock(uint16_t printMode) const
{
    const int index = printModeIndex(printMode);
    const auto block = currentOptimizeBlock();
    // The index check comes first, and the block is dereferenced only once it is known to exist. A
    // valid print mode whose bit is clear in this block counts as absent.
    if (index < 0 || !block || !(view().u16(*block + kOptimizePrintModes) & printMode))
        return std::nullopt;
    return *block + kPrintModeBlocksOffset + index * kPrintModeBlockSize;
}

namespace {
// The resolution bits of a print-mode block; also the first slot's leading bytes.
std::optional<int> offeredResolution(const ByteView &record, uint64_t modeBlock, uint16_t resolution)
{
    const int index = resolutionIndex(resolution);
    if (index < 0 || !(record.u16(modeBlock + kResolutionBitsOffset) & resolution))
        return std::nullopt;
    return index;
}
} // namespace

std::optional<uint64_t> MediumRecord::resolutionSlot(uint16_t printMode, uint16_t resolution) const
{
    const auto modeBlock = printModeBlock(printMode);
    const auto index = modeBlock ? offeredResolution(view(), *modeBlock, resolution) : std::nullopt;
    if (!index)
        return std::nullopt;
    // Slot 0 starts at the print-mode block itself, so slot offsets need no further base, unlike
    // the halftone records, which start at kHalftoneRecordsOffset.
    return *modeBlock + *index * kResolutionSlotSize;
}

std::optional<uint64_t> MediumRecord::halftoneRecord(uint16_t printMode, uint16_t resolution) const
{
    const auto modeBlock = printModeBlock(printMode);
    const auto index = modeBlock ? offeredResolution(view(), *modeBlock, resolution) : std::nullopt;
    if (!index)
        return std::nullopt;
    return *modeBlock + kHalftoneRecordsOffset + *index * kHalftoneRecordSize;
}

std::optional<uint32_t> MediumRecord::member(std::optional<uint64_t> base, uint16_t member,
                                             int width) const
{
    // Width 0 marks an unknown member number and must fail here, since the read below treats every
    // width other than 2 as 32-bit.
    if (!base || width == 0 || !view().has(*base + member, width))
        return std::nullopt;
    return width == 2 ? view().u16(*base + member) : view().u32(*base + member);
}

std::optional<uint32_t> MediumRecord::optimizeMember(uint16_t m) const
{
    return member(currentOptimizeBlock(), m, optimizeMemberWidth(m));
}

std::optional<uint32_t> MediumRecord::resolutionMember(uint16_t printMode, uint16_t resolution,
                                                       uint16_t m) const
{
    return member(resolutionSlot(printMode, resolution), m, resolutionMemberWidth(m));
}

std::optional<uint32_t> MediumRecord::halftoneMember(uint16_t printMode, uint16_t resolution,
                                                     uint16_t m) const
{
    return member(halftoneRecord(printMode, resolution), m, halftoneMemberWidth(m));
}

} // namespace quillon::vazo3
