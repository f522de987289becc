#pragma once

#include <cstdint>
#include <span>

namespace quillon::colour {

// The two colour engines share one build and one interpolation; they differ in their tables.
enum class Engine : uint8_t { Csc1, Csc2 };

// A colour table as the engines take it, checked. All numbers big-endian.
//
// csc1: "csc1", then "gray", "thrh" or "blck" for a table-less mode (nothing follows), or a
//   version up to "001z"; 3 inputs; 3 outputs; N grid points; data type 0 (16-bit values),
//   1 (12-bit values packed without gaps, two points in 9 bytes), 2 (10-bit values packed, four
//   points in 15 bytes, the last ones padded to whole bytes), 3 (8-bit values) or 7 (the csc1
//   difference code, channel after channel, in a stream of 32-bit words).
// csc2: "csc2", a version up to "001z", 3 inputs, at most 12 outputs, N grid points, data type 0
//   (16-bit values), 4 (12-bit values in 16-bit words) or 5 (10-bit values in 16-bit words).
// Both then hold the grid coordinates of axes 0, 1, 2 (N 16-bit values each) at 12, and from
// 12 + 6N the grid values: for each grid point, first axis outermost, the outputs' values.
struct LatticeTable
{
    enum class Mode : uint8_t { Lattice, Gray, Black, Through };

    Engine engine = Engine::Csc1;
    Mode mode = Mode::Lattice;
    uint32_t magic = 0;
    uint32_t version = 0; // the mode's four characters for a table-less mode
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    uint8_t gridPoints = 0;
    uint8_t dataType = 0;
    std::span<const uint8_t> coordinates;
    std::span<const uint8_t> values;

    // 0; -1 not a table of the engine; -2 a version above "001z"; -3 too short for its header
    // or payload, fewer than 2 grid points, or inputs, outputs or data type not accepted.
    static int32_t parse(Engine engine, std::span<const uint8_t> bytes, LatticeTable &table);

    uint64_t points() const { return uint64_t(gridPoints) * gridPoints * gridPoints; }
};

} // namespace quillon::colour
