#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::fixture {

// A 3-D colour table of the colour engines: "csc1" or "csc2", a version, 3 inputs, the outputs,
// N grid points, the data type, the grid coordinates of axes 0, 1, 2 (N 16-bit values each),
// then the grid values point by point (first axis outermost), all big-endian.
//
// csc1 data types: 0 16-bit values; 1 12-bit values packed most significant bit first without
// gaps (the last odd point zero-padded to 9 bytes); 2 10-bit values packed the same way (the
// last one to three points padded to 4, 8 or 12 bytes); 3 8-bit values; 7 the csc1 difference
// code, channel after channel, in 32-bit words. csc2 data types: 0 16-bit values, 4 12-bit and
// 5 10-bit values in 16-bit words.
struct ColourTable
{
    std::string magic = "csc1";
    std::string version = "0010";
    uint8_t outputs = 3;
    uint8_t dataType = 0;
    std::array<std::vector<uint16_t>, 3> coordinates;
    // Per grid point, the outputs' values in the data type's width.
    std::vector<std::vector<uint16_t>> values;

    uint8_t gridPoints() const { return static_cast<uint8_t>(coordinates[0].size()); }
};

class ColourTableWriter
{
public:
    static std::vector<uint8_t> write(const ColourTable &table);
    // A table-less csc1 table: "csc1" and "gray", "blck" or "thrh".
    static std::vector<uint8_t> mode(const char *name);
    // Width of the stored values of a table's data type.
    static int valueBits(const ColourTable &table);
    // n coordinates spread evenly from 0 to 65535.
    static std::vector<uint16_t> evenAxis(int n);
    // A table of n points per axis whose values are f(point coordinates) for each output,
    // scaled to the data type's width.
    template<typename F>
    static ColourTable sampled(const std::string &magic, uint8_t outputs, uint8_t dataType,
                               const std::array<std::vector<uint16_t>, 3> &axes, F f);
};

template<typename F>
ColourTable ColourTableWriter::sampled(const std::string &magic, uint8_t outputs, uint8_t dataType,
                                       const std::array<std::vector<uint16_t>, 3> &axes, F f)
{
    ColourTable t;
    t.magic = magic;
    t.outputs = outputs;
    t.dataType = dataType;
    t.coordinates = axes;
    const int bits = valueBits(t);
    const size_t n = axes[0].size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = 0; k < n; ++k) {
                std::vector<uint16_t> point(outputs);
                for (uint8_t c = 0; c < outputs; ++c) {
                    // f gives a fraction of full scale for each output.
                    const double v = f(c, axes[0][i] / 65535.0, axes[1][j] / 65535.0, axes[2][k] / 65535.0);
                    point[c] = static_cast<uint16_t>(std::clamp(v, 0.0, 1.0) * ((1 << bits) - 1) + 0.5);
                }
                t.values.push_back(point);
            }
        }
    }
    return t;
}

} // namespace quillon::fixture
