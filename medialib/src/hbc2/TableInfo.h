#pragma once

#include "CodeReader.h"

#include <cstdint>

namespace quillon::hbc2 {

// What the chunk check learns about a table, and the state of its value reader.
struct hbc2t_table_info
{
    bool compressed = false; // a "csc2" chunk; otherwise the table is copied as stored
    uint32_t version = 0;
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    uint8_t valueType = 0;
    uint8_t gridPoints = 0;
    uint32_t coderWord = 0;
    uint16_t device = 0;
    uint8_t controllerType = 0; // 0: not known yet
    uint8_t extra = 0;
    uint8_t blocks = 0;
    uint32_t region = 0;        // controller type 4: bytes of a block's region
    const uint8_t *start = nullptr;
    uint32_t size = 0;          // stored size of the chunk
    const uint8_t *grid = nullptr;
    const uint8_t *readPosition = nullptr;
    CodeReader reader;

    const uint8_t *end() const { return start + size; }
};

} // namespace quillon::hbc2
