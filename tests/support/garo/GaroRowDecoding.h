#pragma once

// The printer's side of the raster row compressions, for tests: decoding
// checks every count against the input and the row, so a malformed row is
// reported instead of read past its end.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace garotest {

// Method 2 (PackBits). On malformed input returns false and says why in `error`.
bool packBitsDecode(std::span<const uint8_t> encoded, std::vector<uint8_t> &row, std::string &error);

// Method 3 (delta row): applies the commands to `row`, which holds the seed row
// on entry and the decoded row on return.
bool deltaRowDecode(std::span<const uint8_t> encoded, std::vector<uint8_t> &row, std::string &error);

} // namespace garotest
