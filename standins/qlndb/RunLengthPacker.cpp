/*
 * Scans the input once, taking the longest run at each position and emitting it escaped or as it
 * is.
 */
#include "RunLengthPacker.h"

namespace quillon::fixture {

std::vector<uint8_t> RunLengthPacker::pack(std::span<const uint8_t> data)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < data.size();) {
        size_t run = 1;
        while (i + run < data.size() && run < 255 && data[i + run] == data[i])
            ++run;
        // Even a lone 0xFF is escaped, as FF 01 FF, or it would read as a marker.
        if (run >= 3 || data[i] == 0xFF) {
            out.push_back(0xFF);
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(data[i]);
        } else {
            out.insert(out.end(), run, data[i]);
        }
        i += run;
    }
    return out;
}

} // namespace quillon::fixture
