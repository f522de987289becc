/*
 * Finds a named table, checks it, and either reports its extracted size or writes it out. Both
 * entry points go through locate, so measuring and extracting accept the same tables. Stored
 * tables are copied; chunks go to the decoder picked by coder word and controller type.
 */
#include "TableExtractor.h"

#include "ChunkCheck.h"
#include "ControllerDecoder.h"
#include "Hbc2Status.h"
#include "TableFile.h"

#include <cstring>

namespace quillon::hbc2 {

namespace {

// Coder words above "003/" belong to the controller type 4 layout.
constexpr uint32_t kLastCoderBeforeType4 = 0x3030332F;

int32_t locate(std::span<const uint8_t> file, const char *name, uint32_t &size, hbc2t_table_info &info)
{
    if (file.empty() || !file.data() || !name)
        return kFailed;
    hbc2t_header header;
    uint32_t offset = 0;
    // The order matters: the directory search reads the entry count without a length check of its
    // own and relies on the header check.
    if (hbc2t_load_header(file, header) != kOk || hbc2t_get_range(file, name, offset, size) != kOk)
        return kFailed;
    return hbc2t_check_compress(file, offset, size, info) == kOk ? kOk : kFailed;
}

int32_t decode(std::span<uint8_t> output, hbc2t_table_info &info)
{
    // The coder word and the controller type must agree: "0030" and above need type 4, while type
    // 4 with a lower word falls to the default below and fails.
    if (info.coderWord > kLastCoderBeforeType4)
        return info.controllerType == 4 ? hbc2t_decode_heidi3_csc2(output, info) : kFailed;
    switch (info.controllerType) {
    case 2: return hbc2t_decode_heidi_csc2(output, info);
    case 3: return hbc2t_decode_heidi2_csc2(output, info);
    default: return kFailed;
    }
}

} // namespace

int32_t TableExtractor::measure(std::span<const uint8_t> file, const char *name, uint32_t &size)
{
    hbc2t_table_info info;
    uint32_t extracted = 0;
    if (locate(file, name, extracted, info) != kOk)
        return kFailed;
    size = extracted;
    return kOk;
}

int32_t TableExtractor::extract(std::span<const uint8_t> file, const char *name, std::span<uint8_t> output,
                                uint32_t &size)
{
    hbc2t_table_info info;
    // A local size, so that the caller's value changes only on success.
    uint32_t extracted = 0;
    if (locate(file, name, extracted, info) != kOk || !output.data() || output.size() < extracted)
        return kFailed;
    if (!info.compressed) {
        std::memcpy(output.data(), info.start, extracted);
    } else if (decode(output, info) != kOk) {
        return kFailed;
    }
    size = extracted;
    return kOk;
}

} // namespace quillon::hbc2
