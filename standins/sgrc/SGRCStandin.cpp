// Our stand-in for the printer maker's raster compression library: exports
// SGRC_Compress with the vendor's contract (destination, seed row or null,
// source row, length in bytes -> compressed length or a negative status; it
// never writes more than max(2 x length, 32) bytes). The format is our own
// seeded row compression, described in SGRCRowFormat.h.
//
// Variant (compile definition): SGRC_STANDIN_FAIL_SEEDED answers
// SGRC_ERR_STANDIN_FAILURE for every row that has a seed, so tests can see what
// a job does when compression fails after some rows went well.

#include "SGRCRowFormat.h"

#include <cstddef>
#include <cstdint>

#define SGRC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Length of the run of bytes equal to the seed starting at `at`.
std::size_t seedRun(const std::uint8_t *seed, const std::uint8_t *row, std::size_t at, std::size_t length)
{
    std::size_t end = at;
    while (end < length && end - at < SGRC_MAX_COPY && row[end] == seed[end])
        ++end;
    return end - at;
}

// Length of the run of one repeated byte starting at `at`.
std::size_t repeatRun(const std::uint8_t *row, std::size_t at, std::size_t length)
{
    std::size_t end = at + 1;
    while (end < length && end - at < SGRC_MAX_REPEAT && row[end] == row[at])
        ++end;
    return end - at;
}

// Copy runs win from 1 byte on, repeats from 3 bytes; anything shorter is literal.
bool startsRun(const std::uint8_t *seed, const std::uint8_t *row, std::size_t at, std::size_t length)
{
    return (seed != nullptr && row[at] == seed[at]) || repeatRun(row, at, length) >= 3;
}

} // namespace

SGRC_EXPORT int SGRC_Compress(std::uint8_t *destination, const std::uint8_t *seed, const std::uint8_t *source,
                              int length)
{
    if (destination == nullptr || source == nullptr || length < 1)
        return SGRC_ERR_ARGUMENT;
#ifdef SGRC_STANDIN_FAIL_SEEDED
    if (seed != nullptr)
        return SGRC_ERR_STANDIN_FAILURE;
#endif
    const auto count = static_cast<std::size_t>(length);
    std::uint8_t *out = destination;
    *out++ = seed != nullptr ? SGRC_MODE_SEEDED : SGRC_MODE_PLAIN;
    std::size_t at = 0;
    while (at < count) {
        if (seed != nullptr) {
            if (const std::size_t run = seedRun(seed, source, at, count); run > 0) {
                *out++ = static_cast<std::uint8_t>(SGRC_OP_COPY | (run - 1));
                at += run;
                continue;
            }
        }
        if (const std::size_t run = repeatRun(source, at, count); run >= 3) {
            *out++ = static_cast<std::uint8_t>(SGRC_OP_REPEAT | (run - 2));
            *out++ = source[at];
            at += run;
            continue;
        }
        std::size_t end = at + 1;
        while (end < count && end - at < SGRC_MAX_LITERAL && !startsRun(seed, source, end, count))
            ++end;
        *out++ = static_cast<std::uint8_t>(SGRC_OP_LITERAL | (end - at - 1));
        for (; at < end; ++at)
            *out++ = source[at];
    }
    return static_cast<int>(out - destination);
}
