#pragma once

#include "LatticeState.h"

#include <cstdint>

namespace quillon::colour {

// Converts rows of pixels with a built instance.
//
// Input samples are bytes, or native 16-bit words with flag 1; output samples likewise with
// flag 2. In high quality 8-bit input is widened to 14 bits (v x 64 + (v >> 2)) and 16-bit
// input shifted right by 2; results leave as v >> 6 (8-bit) or v x 4 + (v >> 12) (16-bit), and
// in normal quality as v or v x 257.
//
// Each pixel finds its cell through the index maps and its place inside the cell as deltas in
// 128ths (1024ths in high quality) through the reciprocal tables; the order of the deltas
// picks one of the cell's six tetrahedra, whose four vertices give the result:
// A + ((ci x di + cj x dj + ck x dk) >> 7), or >> 10. Inputs outside an axis's grid are clamped
// to its first and last coordinate. A pixel at the maximum in R, G and B takes the far corner's
// values; a pixel equal to the one before reuses its result, and a pixel in the same cell and
// tetrahedron reuses the coefficients.
class LatticeTransform
{
public:
    // The built instance's state, or nullptr for memory that holds none.
    static LatticeState *stateOf(void *instance);

    // Sets the pixel layout (0 RGB, 1 BGR, 2 BGR0, 3 0RGB; any other is RGB).
    static void setLayout(LatticeState &state, uint32_t layout);

    // Converts count pixels. mask (csc1 only, may be null): one bit per pixel, most significant
    // bit of each byte first; a pixel whose bit is set comes out as 0 in every output sample.
    static void run(LatticeState &state, const void *source, const uint8_t *mask, uint32_t count,
                    void *destination);
};

} // namespace quillon::colour
