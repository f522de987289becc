#pragma once

#include "ControllerTable.h"

#include <cstdint>
#include <span>

namespace quillon::colour {

// Composes a decoded controller table with a csc1 table: the new controller table, of the same
// type, maps each grid point first through the csc1 conversion and then through the controller
// table's own conversion (as a plain csc2 table per sub-table).
//
// The work area, in the caller's memory, holds in this order (each piece on a 32-byte
// boundary): the csc1 instance (16-bit input and output, high quality); one csc2 instance per
// sub-table; one plain csc2 table per sub-table; the destination's grid points as 16-bit RGB
// samples; the same after csc1; one result buffer per sub-table.
class CscComposer
{
public:
    CscComposer(std::span<const uint8_t> csc1, std::span<const uint8_t> controller, uint32_t destinationGrid)
        : _csc1(csc1), _controller(controller), _destinationGrid(destinationGrid)
    {}

    // Size of the destination table. 0, or -4 when the controller table or the destination grid
    // is not accepted, or -3 when the controller table is shorter than its blocks.
    int32_t getCompDestSize(uint32_t &size);
    // Size of the work area. 0, -3 or -4 as above, or the code of the csc1 engine's refusal.
    int32_t getCompInstanceSize(uint32_t &size);
    // Composes into the destination (at least getCompDestSize bytes) using the work area (at
    // least getCompInstanceSize bytes). 0, or a negative code; the destination may then hold a
    // part of the result.
    int32_t compose(std::span<uint8_t> destination, uint8_t *workArea, uint32_t workAreaSize);

private:
    // Sizes of the work area's pieces, and where they lie once laid out.
    struct Layout
    {
        uint64_t csc1Instance = 0;
        uint64_t csc2Instance = 0; // each
        uint64_t plainTable = 0;   // each
        uint64_t samples = 0;      // each of the two sample buffers
        uint64_t results = 0;      // each
        uint64_t total = 0;
        uint8_t *base = nullptr;   // the work area's first 32-byte boundary
    };

    int32_t recognise();
    int32_t measure(Layout &layout) const;
    // Clears the work area and lays it out; false when the layout needs more than its size.
    bool setCompInstance(Layout &layout, uint8_t *workArea, uint32_t workAreaSize) const;
    // Writes the plain csc2 table of one sub-table: outputs = the table's channels, the source
    // grid, 16-bit values.
    void setCsc2Table(std::span<uint8_t> table, uint32_t subTable) const;
    // Prepares the destination, converts the grid points and writes the results.
    int32_t execCompose(std::span<uint8_t> destination, const Layout &layout) const;
    bool prepareDestination(std::span<uint8_t> destination) const;
    uint64_t plainTableSize() const;

    std::span<const uint8_t> _csc1;
    std::span<const uint8_t> _controller;
    uint32_t _destinationGrid;
    ControllerTable _table;
    uint32_t _destinationBlockLength = 0;
};

// The grid coordinates of a grid of n points: for 32 points 0, then 2114 x i + 1; otherwise
// i / (n - 1) x 65535, rounded.
uint16_t gridCoordinate(uint32_t n, uint32_t i);

} // namespace quillon::colour
