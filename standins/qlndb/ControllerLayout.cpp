/*
 * Computes the byte offset of one channel value at one grid point for three controller table
 * layouts and extracts it. Offsets past the table's end throw std::out_of_range from the
 * big-endian readers.
 */
#include "ControllerLayout.h"

#include "Hbc2FileWriter.h"

namespace quillon::fixture {

// Channel 4, point 10 lies in plane 1: the word at 16 + 96 + 16384 + 40 = 16536, shifted by 10.
uint16_t ControllerLayout::type2(const std::vector<uint8_t> &table, uint32_t c, uint32_t p)
{
    const uint32_t word = readBE32(table, 16 + (c / 6) * 32988 + 96 + ((c % 6) / 3) * 16384 + 4 * p);
    return static_cast<uint16_t>((word >> ((2 - c % 3) * 10)) & 0x3FF);
}

uint16_t ControllerLayout::type3(const std::vector<uint8_t> &table, uint32_t c, uint32_t p, bool eightChannels)
{
    const uint32_t block = eightChannels ? 0 : c / 6;
    const uint32_t plane = eightChannels ? c / 2 : (c % 6) / 2;
    return readBE16(table, 16 + block * 65760 + 96 + plane * 16384 + 4 * p + (c % 2 ? 2 : 0));
}

// c counts within block g, 0 to 5, because a cell has two words of three channels each.
uint16_t ControllerLayout::type4(const std::vector<uint8_t> &table, uint32_t region, uint32_t n, uint32_t inputs,
                                 uint32_t g, uint32_t s, uint32_t c, uint32_t p)
{
    const uint32_t k = p % n, j = (p / n) % n, i = (p / (n * n)) % n, h = p / (n * n * n);
    uint32_t cell = 0;
    if (inputs == 4)
        cell = h * 32768 + i * 2048 + j * 128 + k * 8;
    else
        cell = n == 16 ? s * 32768 + i * 2048 + j * 128 + k * 8 : i * 8192 + j * 256 + k * 8;
    const uint32_t word = readBE32(table, 16 + g * (80 + region) + 80 + cell + 4 * (c / 3));
    return static_cast<uint16_t>((word >> ((c % 3) * 10)) & 0x3FF);
}

} // namespace quillon::fixture
