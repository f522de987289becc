/*
 * Packs numbers of chosen bit widths into 32-bit words and, on top of that, codes value sequences
 * as differences between neighbours. The encoder writes the first value raw, then hands
 * differences to one of three coders, which send a class prefix and, unless the difference is
 * zero, the difference shifted to be non-negative. Bits collect in the writer passed in, so a
 * further sequence continues at the next bit without alignment.
 */
#include "BitWriter.h"

#include <stdexcept>

namespace quillon::fixture {

void BitWriter::put(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i, ++_bits) {
        // A word is added only when the bit count reaches a multiple of 32, so a code may straddle
        // two words.
        if (_bits % 32 == 0)
            _words.push_back(0);
        if ((value >> i) & 1)
            _words.back() |= 1u << (31 - _bits % 32);
    }
}

std::vector<uint8_t> BitWriter::words(int extraWords) const
{
    std::vector<uint8_t> out;
    for (uint32_t w : _words) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(w >> shift));
    }
    out.resize(out.size() + 4 * size_t(extraWords), 0);
    return out;
}

namespace {

void tenBit(BitWriter &out, int d)
{
    if (d == 0) {
        out.put(0b01, 2);
    } else if (d >= -32 && d <= 95) {
        out.put(1, 1);
        out.put(uint32_t(d + 32), 7);
    } else if (d >= -192 && d <= -33) {
        out.put(0b001, 3);
        out.put(uint32_t(d + 192), 8);
    } else if (d >= 96 && d <= 191) {
        // Shares prefix and field with the class above: -192..-33 takes 0..159, and 96..191
        // continues at 160..255.
        out.put(0b001, 3);
        out.put(uint32_t(d + 64), 8);
    } else if (d >= -1024 && d <= 1023) {
        out.put(0b000, 3);
        out.put(uint32_t(d + 1024), 11);
    } else {
        throw std::invalid_argument("10-bit code: difference out of range");
    }
}

void twelveBit(BitWriter &out, int d)
{
    if (d == 0) {
        out.put(1, 1);
    } else if (d >= -128 && d <= 127) {
        out.put(0b01, 2);
        out.put(uint32_t(d + 128), 8);
    } else if (d >= -384 && d <= -129) {
        out.put(0b001, 3);
        out.put(uint32_t(d + 384), 9);
    } else if (d >= 128 && d <= 383) {
        // Continues the 9-bit field after the 0..255 used by -384..-129, so 128 is sent as 256.
        out.put(0b001, 3);
        out.put(uint32_t(d + 128), 9);
    } else if (d >= -4096 && d <= 4095) {
        out.put(0b000, 3);
        out.put(uint32_t(d + 4096), 13);
    } else {
        throw std::invalid_argument("12-bit code: difference out of range");
    }
}

void csc1(BitWriter &out, int d)
{
    if (d == 0) {
        out.put(0b000, 3);
    } else if (d >= -16 && d <= 15) {
        out.put(1, 1);
        out.put(uint32_t(d + 16), 5);
    } else if (d >= 16 && d <= 31) {
        out.put(0b01, 2);
        // Lands on 48..63, after the 0..47 of -64..-17.
        out.put(uint32_t(d + 32), 6);
    } else if (d >= -64 && d <= -17) {
        out.put(0b01, 2);
        out.put(uint32_t(d + 64), 6);
    } else {
        // Differences of 8-bit values stay within -255..255, giving 1..511.
        out.put(0b001, 3);
        out.put(uint32_t(d + 256), 9);
    }
}

} // namespace

void DifferenceEncoder::encode(BitWriter &out, Code code, const std::vector<uint16_t> &values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const int value = values[i];
        if (i == 0) {
            // With TenBit, 500 then 510 gives 500 in ten bits, then D = -10: prefix 1 and 22 in
            // seven bits.
            out.put(uint32_t(value), code == Code::TenBit ? 10 : code == Code::TwelveBit ? 12 : 8);
            continue;
        }
        const int previous = values[i - 1];
        switch (code) {
        case Code::TenBit: tenBit(out, previous - value); break;   // value = previous - D
        case Code::TwelveBit: twelveBit(out, value - previous); break; // value = previous + D
        case Code::Csc1: csc1(out, previous - value); break;
        }
    }
}

} // namespace quillon::fixture
