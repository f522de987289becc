/*
 * Unpacks an LZ stream into a buffer of known length. BitStream serves bit fields and whole bytes
 * from one shared read position, so the order of reads in decode is part of the format. Each pass
 * of the loop writes a literal or copies a match from output already written.
 */
#include "LzDecoder.h"

#include <algorithm>
#include <cstring>

namespace quillon::vazo3 {

namespace {

class BitStream
{
public:
    explicit BitStream(std::span<const uint8_t> stream) : _stream(stream) {}

    // The next n (1 to 16) bits, first bit lowest; false when the stream has run out.
    bool bits(unsigned n, uint32_t &value)
    {
        // At most 15 bits remain when a word is added, so the buffer never holds more than 31.
        if (_count < n) {
            if (_stream.size() - _pos < 2)
                return false;
            const uint32_t word = _stream[_pos] | (uint32_t(_stream[_pos + 1]) << 8);
            _pos += 2;
            _buffer |= word << _count;
            _count += 16;
        }
        value = _buffer & ((1u << n) - 1);
        _buffer >>= n;
        _count -= n;
        return true;
    }

    bool byte(uint32_t &value)
    {
        // Bypasses the bits still buffered, which stay for the next field.
        if (_pos >= _stream.size())
            return false;
        value = _stream[_pos++];
        return true;
    }

private:
    std::span<const uint8_t> _stream;
    size_t _pos = 0;
    uint32_t _buffer = 0;
    unsigned _count = 0;
};

} // namespace

bool LzDecoder::decode(std::span<const uint8_t> stream, std::span<uint8_t> out)
{
    // Supplies the zeros that follow an end mark.
    std::fill(out.begin(), out.end(), 0);
    BitStream in(stream);
    size_t pos = 0;
    uint32_t bit = 0;
    while (pos < out.size()) {
        if (!in.bits(1, bit))
            return false;
        if (bit == 1) {
            uint32_t literal = 0;
            if (!in.byte(literal))
                return false;
            out[pos++] = static_cast<uint8_t>(literal);
            continue;
        }
        if (!in.bits(1, bit))
            return false;
        size_t length = 0;
        uint32_t distance = 0;
        if (bit == 0 && out.size() - pos >= 2) {
            uint32_t far = 0, high = 0, low = 0;
            if (!in.bits(1, far))
                return false;
            if (far && !in.bits(3, high))
                return false;
            if (!in.byte(low))
                return false;
            if (!far && low == 0)
                return true; // end mark
            // With high 2 and low 5 the far distance is 512 + 5 + 256 = 773.
            distance = far ? high * 256 + low + 256 : low;
            length = 2;
        } else {
            uint32_t far = 0, f = 0, g = 0, high = 0, low = 0;
            if (!in.bits(1, far) || !in.bits(2, f))
                return false;
            if (f < 3) {
                length = f + 3;
            } else {
                if (!in.bits(2, g))
                    return false;
                length = g + 6;
            }
            if (far && !in.bits(length <= 5 ? 4 : 5, high))
                return false;
            if (!in.byte(low))
                return false;
            distance = far ? high * 256 + low + 256 : low;
            // Only f = 3 with g = 3 gives 9. The extra byte extends it to between 9 and 264.
            if (length == 9) {
                uint32_t extra = 0;
                if (!in.byte(extra))
                    return false;
                length = extra + 9;
            }
        }
        if (distance == 0 || distance > pos)
            return false;
        // A match may run past the end of the output, so it is cut to the space left.
        length = std::min(length, out.size() - pos);
        // Must go byte by byte: with distance 1, each byte written is the source of the next.
        for (size_t i = 0; i < length; ++i, ++pos)
            out[pos] = out[pos - distance];
    }
    return true;
}

} // namespace quillon::vazo3
