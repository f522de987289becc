#pragma once

#include "LatticeState.h"

#include <cstdint>
#include <span>

namespace quillon::colour {

// Builds a colour engine's instance in memory the caller owns: a first call sizes it, a second
// builds it. The instance must be aligned as malloc aligns, and it may not be moved once built.
class LatticeBuilder
{
public:
    // The flags an instance keeps: flag 8 cleared, and high quality whenever samples are 16 bits.
    static uint32_t keptFlags(uint32_t flags);

    // Size of the instance for a grid of n points per axis and the given outputs.
    static uint64_t sizeFor(Engine engine, uint32_t n, uint32_t outputs, uint32_t flags);
    // Size of the instance for a table. 0, or the code of LatticeTable::parse.
    static int32_t getInstanceSize(Engine engine, std::span<const uint8_t> table, uint32_t flags,
                                   uint32_t &size);
    // Builds the instance into capacity bytes (cleared first) and reports the bytes used. 0, or
    // -1 for a grid axis that does not strictly increase (in the quality in use) or a build
    // that would pass the capacity.
    static int32_t setInstance(Engine engine, std::span<const uint8_t> table, uint32_t flags,
                               uint8_t *instance, uint32_t capacity, uint32_t &used);
    // Both calls of the interface: without an instance the size, with one the build. 0 when the
    // table is refused, the instance is misaligned or smaller than the size, or the build
    // fails.
    static uint32_t create(Engine engine, std::span<const uint8_t> table, uint32_t flags, void *instance,
                           uint32_t capacity);
};

} // namespace quillon::colour
