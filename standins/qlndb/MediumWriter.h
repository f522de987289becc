#pragma once

#include "Vazo3Description.h"

#include <cstdint>
#include <vector>

namespace quillon::fixture {

// The record of a medium as a vazo3 file holds it (head, strings, optimize blocks):
//   head: 0 number, 2 hide flags, 3 CPCA type, 4 media number, 6 hint, 10 hint that hid it,
//         14/16 default/supported paper sources, 18/20 finishers, 22 gamma, 24 photo-gray
//         table, 26 ink system, 30 base medium, 32 optimize-block count, 34/38 supported/default
//         optimize modes, 42 current optimize mode
//   46: 20 strings of 64 bytes; 1342: optimize blocks of 2138 bytes, each with three print-mode
//   blocks of 690 bytes at 68 (resolution bits at 4, slots of 60 bytes at 0, halftone records
//   of 96 bytes at 306).
class MediumWriter
{
public:
    static constexpr size_t kHeadSize = 46;
    static constexpr size_t kOptimizeBlocks = 1342;
    static constexpr size_t kOptimizeBlockSize = 2138;

    static std::vector<uint8_t> record(const Medium &medium);
};

} // namespace quillon::fixture
