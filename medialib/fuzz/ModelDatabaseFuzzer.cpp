// libFuzzer entry: a model database from outside, decoded and asked everything a query asks.
#include "modeldb/QLNDBReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes the input as a model database and stops at once if the decoder refuses it. Otherwise one
// reader answers every query in turn, for fixed capability numbers and paper sources first, then
// for sizes and lists the database itself supplies. Answers are discarded, so only a crash or
// sanitizer report counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quillon::QLNDBReader reader;
    if (!reader.DecodeBinary(std::span(data, size)))
        return 0;
    std::string version;
    reader.GetDBVersion(version);
    bool found = false;
    for (uint16_t capability : {1, 41, 64, 517, 531}) {
        uint32_t size32 = 0;
        uint32_t value = 0;
        reader.GetType0Data(capability, size32, &value, found);
    }
    for (uint16_t source : {2, 512, 1024}) {
        uint16_t tray = 0;
        uint16_t margins[4];
        uint32_t limits[4];
        reader.GetCPACTrayID(source, tray, found);
        reader.GetSizeMargin(source, margins, found);
        reader.GetSizeMarginBorderless(source, margins, found);
        reader.GetMediaSizeUser(source, limits, found);
    }
    uint32_t count = 0;
    // The call without a buffer sets the count that sizes the vector for the second call.
    if (reader.GetSupportedRollWidth(count, nullptr, found) && found) {
        std::vector<uint16_t> widths(count);
        reader.GetSupportedRollWidth(count, widths.data(), found);
    }
    uint16_t sizeID = 0;
    uint32_t record[4];
    if (reader.GetDefaultSize(sizeID, found) && found)
        reader.GetMediaSize(sizeID, record, found);
    uint32_t words = 0;
    if (reader.GetMediaSizeID(words, nullptr)) {
        std::vector<uint16_t> ids(words);
        reader.GetMediaSizeID(words, ids.data());
        // Starts at 1 because page-size lists, as quillon.h describes them, open with their count.
        for (size_t i = 1; i < ids.size(); ++i)
            reader.GetMediaSize(ids[i], record, found);
    }
    return 0;
}
