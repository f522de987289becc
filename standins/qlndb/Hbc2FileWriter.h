#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::fixture {

// A table file: "CTSI", "HBC2", the version, a word, eight bytes, 0x1A at 31, the entry count at
// 32, from 40 on the directory (name in 32 bytes, offset, stored size), then the tables. All
// numbers big-endian.
struct Hbc2Entry
{
    std::string name; // written into 32 bytes, cut or NUL-padded
    std::vector<uint8_t> data;
};

struct Hbc2File
{
    std::string version = "0030";
    uint32_t word12 = 0x01020304;
    std::array<uint8_t, 8> bytes16 = {'f', 'i', 'x', 't', 'u', 'r', 'e', 0};
    std::vector<Hbc2Entry> entries;
};

class Hbc2FileWriter
{
public:
    static std::vector<uint8_t> write(const Hbc2File &file);
};

// Big-endian helpers for the table fixtures.
void appendBE16(std::vector<uint8_t> &out, uint16_t v);
void appendBE32(std::vector<uint8_t> &out, uint32_t v);
void putBE32(std::vector<uint8_t> &out, size_t offset, uint32_t v);
uint32_t readBE32(const std::vector<uint8_t> &bytes, size_t offset);
uint16_t readBE16(const std::vector<uint8_t> &bytes, size_t offset);

} // namespace quillon::fixture
