// libFuzzer entry: a table file from outside. Every table its directory names, and the names the
// table queries ask for, are measured and extracted (stored tables copied, compressed tables
// decoded for their controller).
#include "hbc2/TableExtractor.h"

#include <cstring>
#include <string>
#include <vector>

using quillon::hbc2::TableExtractor;

namespace {

// Decoded tables reach about a megabyte; larger sizes are not worth a fuzzing allocation.
constexpr uint32_t kLargestOutput = 4u << 20;

void extract(std::span<const uint8_t> file, const std::string &name)
{
    uint32_t size = 0;
    if (TableExtractor::measure(file, name.c_str(), size) != 0 || size > kLargestOutput)
        return;
    std::vector<uint8_t> out(size);
    TableExtractor::extract(file, name.c_str(), out, size);
    // A buffer one byte short must be refused without a write past it.
    if (size > 0) {
        std::vector<uint8_t> shorter(size - 1);
        TableExtractor::extract(file, name.c_str(), shorter, size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    for (const char *name : {"x_std", "x_08", "x_10", "x_srgb_sat", "x_4x4"})
        extract(file, name);
    // The directory's own names (32 bytes each from offset 40), as far as the file holds them.
    for (size_t entry = 40; entry + 40 <= size && entry < 40 + 40 * 16; entry += 40)
        extract(file, std::string(reinterpret_cast<const char *>(data + entry), strnlen(reinterpret_cast<const char *>(data + entry), 32)));
    return 0;
}
