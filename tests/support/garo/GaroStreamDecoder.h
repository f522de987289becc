#pragma once

// Reads a GARO stream back as the printer would, for tests: the PJL header,
// every escape sequence with its data, and the raster images rebuilt plane by
// plane (method 0, 2 and 3 rows against each plane's seed row, skipped rows white).

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace garotest {

struct GaroCommand
{
    // Parameter character, group character (if any) and upper-case terminator:
    // "*bW", "*rC", "&aN", "$E", "%X"; a two-byte sequence is its letter ("E").
    std::string code;
    std::optional<int64_t> value;
    bool relative = false;     // the value was written with '+'
    std::vector<uint8_t> data; // bytes that follow *v#W, *b#V, *b#W and $b#W
};

struct GaroImage
{
    std::vector<uint8_t> configuration; // data of the last ESC *v#W
    int planeCount = 0;
    uint8_t white = 0;
    // planes[plane][row]: every row rowBytes long, short rows filled with white.
    std::vector<std::vector<std::vector<uint8_t>>> planes;
    std::vector<int> methods; // method of every row transfer, in order

    size_t rowCount() const { return planes.empty() ? 0 : planes.front().size(); }
};

struct GaroStream
{
    std::vector<std::string> pjlLines;        // every header line without its newline
    std::map<std::string, std::string> pjl;    // "@PJL SET NAME=VALUE" lines of the last header
    std::vector<GaroCommand> commands;         // every escape sequence in order
    std::vector<GaroImage> images;
    std::string error; // empty when the whole stream decoded

    bool ok() const { return error.empty(); }
    // Codes of the commands, in order, for comparing command sequences.
    std::vector<std::string> codes() const;
};

class GaroStreamDecoder
{
public:
    // rowBytes: bytes of one decoded row of every plane.
    static GaroStream decode(std::span<const uint8_t> stream, size_t rowBytes);
};

} // namespace garotest
