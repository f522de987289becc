#pragma once

#include <cstdint>

namespace quillon::hbc2 {

// Reads the difference codes of the compressed tables and of csc1 tables: a bit stream of
// big-endian 32-bit words, most significant bit first, held as a current and a next word.
//
// The first value of a sequence is a raw 10-bit (12-bit, 8-bit) number. Every further value is
// a class prefix (1: class 0, 01: class 1, 001: class 2, 000: class 3), n extra bits read as an
// unsigned v, and a difference D:
//
//   class   10-bit code: n, D               12-bit code: n, D               csc1 code: n, D
//   0       7, v - 32                       0, 0                            5, v - 16
//   1       0, 0                            8, v - 128                      6, v < 48 ? v - 64 : v - 32
//   2       8, v < 160 ? v - 192 : v - 64   9, v < 256 ? v - 384 : v - 128  9, v - 256
//   3       11, v - 1024                    13, v - 4096                    0, 0
//
// The value is previous - D (10-bit and csc1 codes) or previous + D (12-bit code), in wrapping
// 16-bit arithmetic (8-bit for the csc1 code). Once the bit position has passed 31 the next word
// moves up and a new next word is loaded while four bytes remain. (The stream is contiguous, so
// moving up after a sequence's first value too, which the format does not require, reads the
// same bits.)
//
// The reader knows which of its two words came from the stream: a value that would need bits
// beyond the stream's end fails instead of reading a stale word again.
class CodeReader
{
public:
    enum class Code { TenBit, TwelveBit, Csc1 };

    CodeReader() = default;
    explicit CodeReader(Code code) : _code(code) {}

    // Loads the current and the next word from position and goes on after them; the bit
    // position is kept (a new region of a table starts where the last one stopped inside its
    // word). False when the stream ends at or before the end of either word.
    bool load(const uint8_t *position, const uint8_t *end);
    // The next value starts a new sequence.
    void restartSequence() { _previous = -1; }
    // False when the stream ends inside the value.
    bool next(uint16_t &value);

    int bitPosition() const { return _bitPosition; }

private:
    bool take(int count, uint32_t &bits);
    void advance();

    Code _code = Code::TenBit;
    const uint8_t *_position = nullptr;
    const uint8_t *_end = nullptr;
    uint32_t _current = 0;
    uint32_t _next = 0;
    int _bitPosition = 0;
    // Bits of the two words, counted from the current word's first, that came from the stream.
    int _streamBits = 0;
    int32_t _previous = -1;
};

} // namespace quillon::hbc2
