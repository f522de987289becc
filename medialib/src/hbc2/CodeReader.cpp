/*
 * Decodes a stream of difference-coded values through a 64-bit window of two words. load() fills
 * the window, next() takes the prefix and extra bits of one value with take(), and advance() then
 * shifts in another word when the first is used up. The previous value carries over between calls
 * until restartSequence() clears it.
 */
#include "CodeReader.h"

#include "common/Bytes.h"

namespace quillon::hbc2 {

namespace {

struct ClassCode
{
    int extraBits;
    int32_t offset;       // D = v - offset
    uint32_t splitBelow;  // below this v the offset is lowOffset (0: one offset)
    int32_t lowOffset;
};

// Per code, classes 0 to 3.
constexpr ClassCode kTenBit[4] = {{7, 32, 0, 0}, {0, 0, 0, 0}, {8, 64, 160, 192}, {11, 1024, 0, 0}};
constexpr ClassCode kTwelveBit[4] = {{0, 0, 0, 0}, {8, 128, 0, 0}, {9, 128, 256, 384}, {13, 4096, 0, 0}};
constexpr ClassCode kCsc1[4] = {{5, 16, 0, 0}, {6, 32, 48, 64}, {9, 256, 0, 0}, {0, 0, 0, 0}};

struct CodeForm
{
    int firstBits;
    const ClassCode *classes;
    bool adds;      // previous + D instead of previous - D
    uint32_t mask;  // width the values are kept to
};

const CodeForm &formOf(CodeReader::Code code)
{
    static constexpr CodeForm forms[] = {
        {10, kTenBit, false, 0xFFFF},
        {12, kTwelveBit, true, 0xFFFF},
        {8, kCsc1, false, 0xFF},
    };
    return forms[static_cast<int>(code)];
}

} // namespace

bool CodeReader::load(const uint8_t *position, const uint8_t *end)
{
    if (position >= end || end - position <= 8)
        return false;
    _current = loadBE32(position);
    _next = loadBE32(position + 4);
    _position = position + 8;
    _end = end;
    _streamBits = 64;
    return true;
}

bool CodeReader::take(int count, uint32_t &bits)
{
    // Zero bits need their own path, since the shift by 64 - count below would be a shift by 64,
    // which is undefined.
    if (count == 0) {
        bits = 0;
        return true;
    }
    if (_bitPosition + count > _streamBits)
        return false;
    const uint64_t window = (uint64_t(_current) << 32) | _next;
    // The left shift drops the bits already used and the right shift brings the wanted ones to the
    // bottom: at position 5, a count of 3 yields bits 5 to 7.
    bits = static_cast<uint32_t>((window << _bitPosition) >> (64 - count));
    _bitPosition += count;
    return true;
}

void CodeReader::advance()
{
    // One word per value is enough: a value takes at most 16 bits (prefix 3, extra 13), so from
    // position 31 it ends at 47, which becomes 15.
    if (_bitPosition < 32)
        return;
    _current = _next;
    _streamBits -= 32;
    // When no full word is left, _next keeps its old content, but _streamBits stays lowered so
    // that take() refuses those bits.
    if (_end - _position >= 4) {
        _next = loadBE32(_position);
        _position += 4;
        _streamBits += 32;
    }
    _bitPosition -= 32;
}

bool CodeReader::next(uint16_t &value)
{
    const CodeForm &form = formOf(_code);
    uint32_t bits = 0;
    if (_previous < 0) {
        if (!take(form.firstBits, bits))
            return false;
    } else {
        int codeClass = 0;
        // Three zero bits end the loop with class 3, without a fourth prefix bit.
        for (; codeClass < 3; ++codeClass) {
            uint32_t bit = 0;
            if (!take(1, bit))
                return false;
            if (bit)
                break;
        }
        const ClassCode &c = form.classes[codeClass];
        uint32_t v = 0;
        if (!take(c.extraBits, v))
            return false;
        // In the 10-bit code, class 2 with v = 100 is below 160, so D = 100 - 192 = -92 and a
        // previous 500 becomes 592.
        const int32_t difference = static_cast<int32_t>(v) - (v < c.splitBelow ? c.lowOffset : c.offset);
        bits = static_cast<uint32_t>(form.adds ? _previous + difference : _previous - difference);
    }
    // The mask wraps results below zero: in the csc1 code, 10 - 15 = -5 becomes 251.
    value = static_cast<uint16_t>(bits & form.mask);
    _previous = value;
    advance();
    return true;
}

} // namespace quillon::hbc2
