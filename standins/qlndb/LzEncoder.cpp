/*
 * Compresses bytes by taking, at each position, the longest match that the code can express, or a
 * literal if there is none. The bit writer and the plain bytes share one output vector, so the
 * order of calls determines the stream layout. Empty input gives empty output.
 */
#include "LzEncoder.h"

#include <algorithm>

namespace quillon::fixture {

namespace {

class LzBitWriter
{
public:
    explicit LzBitWriter(std::vector<uint8_t> &out) : _out(out) {}

    void bit(unsigned b)
    {
        // A word is reserved when a bit is needed and the current one is full, not earlier, so
        // plain bytes written in between come before it. Starting _used at 16 makes the first bit
        // reserve one.
        if (_used == 16) {
            _word = _out.size();
            _out.push_back(0);
            _out.push_back(0);
            _used = 0;
        }
        if (b)
            _out[_word + _used / 8] |= static_cast<uint8_t>(1u << (_used % 8));
        ++_used;
    }

    void bits(unsigned value, unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            bit((value >> i) & 1u);
    }

    void byte(unsigned value) { _out.push_back(static_cast<uint8_t>(value)); }

private:
    std::vector<uint8_t> &_out;
    // An index rather than a pointer, because the output vector may reallocate as it grows.
    size_t _word = 0;
    unsigned _used = 16;
};

constexpr size_t kMaxLength = 264;
constexpr size_t kMaxDistance = 8447;

// The longest length a match at a distance can be coded with (0: none).
size_t codableLength(size_t distance, size_t length)
{
    // The limits follow from the width of the high distance part: 3 bits reach 256 + 7 x 256 + 255
    // = 2303, 4 bits 4351 and 5 bits 8447.
    length = std::min(length, kMaxLength);
    if (distance <= 2303)
        return length >= 2 ? length : 0;
    if (distance <= 4351)
        return length >= 3 ? length : 0;
    if (distance <= kMaxDistance)
        return length >= 6 ? length : 0;
    return 0;
}

} // namespace

std::vector<uint8_t> LzEncoder::encode(std::span<const uint8_t> data)
{
    std::vector<uint8_t> out;
    LzBitWriter w(out);
    size_t pos = 0;
    while (pos < data.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        for (size_t distance = 1; distance <= std::min(pos, kMaxDistance); ++distance) {
            size_t length = 0;
            // The match may run past pos into bytes it produces itself: "aaaa" becomes a literal
            // and a 3-byte match at distance 1.
            while (pos + length < data.size() && length < kMaxLength
                   && data[pos + length] == data[pos + length - distance])
                ++length;
            length = codableLength(distance, length);
            // The strict comparison keeps the nearest distance among equally long matches.
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        if (bestLength < 2) {
            w.bit(1);
            w.byte(data[pos++]);
            continue;
        }
        const bool far = bestDistance > 255;
        // Distance 1000 leaves 744 after subtracting 256, so high is 2 and low is 232.
        const unsigned low = far ? (bestDistance - 256) & 0xFF : bestDistance;
        const unsigned high = far ? (bestDistance - 256) >> 8 : 0;
        if (bestLength == 2) {
            w.bits(0, 2);
            w.bit(far);
            if (far)
                w.bits(high, 3);
            w.byte(low);
        } else {
            w.bit(0);
            w.bit(1);
            w.bit(far);
            if (bestLength <= 5) {
                w.bits(static_cast<unsigned>(bestLength - 3), 2);
            } else {
                w.bits(3, 2);
                w.bits(static_cast<unsigned>(std::min<size_t>(bestLength, 9) - 6), 2);
            }
            // Written after the length because the length decides how many bits high takes.
            if (far)
                w.bits(high, bestLength <= 5 ? 4 : 5);
            w.byte(low);
            // Length 9 still needs its extra byte, with value 0; the maximum of 264 gives 255.
            if (bestLength >= 9)
                w.byte(static_cast<unsigned>(bestLength - 9));
        }
        pos += bestLength;
    }
    return out;
}

} // namespace quillon::fixture
