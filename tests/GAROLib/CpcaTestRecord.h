#pragma once

// What the CPCA suites share: building output with the size query and the
// fill, as the print path does.

#include "CPCAJobData.h"
#include "CpcaDecoder.h"

#include <cstdint>
#include <cstring>
#include <vector>

struct CpcaBuilt
{
    uint16_t status = 0;
    std::vector<uint8_t> bytes;
    garotest::CpcaJob decoded;
};

// A size query (which must answer 103 with the length), then the fill.
inline CpcaBuilt buildWithQuery(uint16_t (*create)(const attributesM2 *, uint8_t *, uint32_t *),
                                const attributesM2 &record)
{
    CpcaBuilt built;
    uint32_t length = 0;
    built.status = create(&record, nullptr, &length);
    if (built.status != CPCA_ERR_BUFFER_TOO_SMALL)
        return built;
    built.bytes.assign(length, 0xEE);
    uint32_t filled = length;
    built.status = create(&record, built.bytes.data(), &filled);
    if (filled != length)
        built.status = 0xFFFF;
    built.decoded = garotest::CpcaDecoder::decode(built.bytes);
    return built;
}

inline attributesM2 openRecord()
{
    attributesM2 record;
    std::memset(&record, 0x5A, sizeof record);
    CPCA_OpenM2(&record);
    return record;
}

inline void setText(char *field, size_t size, const std::string &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

#define SET_TEXT(field, text) setText(field, sizeof field, text)
