#pragma once

#include "DataBinaryFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quillon {

class DataItem;
class DataTypeItemContainer;
class DataTypeLevel1;

// Decodes one model database into its typed blocks and answers typed questions about it.
//
// Every getter returns true on success and false when the data it needs cannot be had (no
// decoded file, no block of the type it reads); a separate found flag says whether the asked
// value exists. A capability, page size or paper source outside the known lists, a missing item
// or key, and an item too short for the value all leave found false. Numbers come out in the
// machine's order.
class QLNDBReader final
{
public:
    QLNDBReader() = default;
    ~QLNDBReader();

    // Decodes a whole file image; true when it is a well-formed model database. A previous
    // decode is dropped first. The bytes are copied; the reader does not keep them.
    bool DecodeBinary(std::span<const uint8_t> bytes);

    bool GetDBVersion(std::string &version) const;
    // size: the capability's data size. out (4 bytes) receives the value when its size is 2 or 4.
    bool GetType0Data(uint16_t capability, uint32_t &size, void *out, bool &found) const;
    bool GetCPACTrayID(uint16_t paperSource, uint16_t &trayID, bool &found) const;
    bool GetSizeMargin(uint16_t paperSource, uint16_t margins[4], bool &found) const;
    bool GetSizeMarginBorderless(uint16_t paperSource, uint16_t margins[4], bool &found) const;
    // count: the item's number of 16-bit values (count word first); out receives all of them.
    bool GetSupportedRollWidth(uint32_t &count, uint16_t *out, bool &found) const;
    bool GetSupportedRollWidthBorderless(uint32_t &count, uint16_t *out, bool &found) const;
    bool GetDefaultSize(uint16_t &sizeID, bool &found) const;
    bool GetMediaSize(uint16_t sizeID, uint32_t record[4], bool &found) const;
    // Minimum width, minimum height, maximum width, maximum height.
    bool GetMediaSizeUser(uint16_t paperSource, uint32_t limits[4], bool &found) const;
    // The page-size ID list: a count word, then every key but the user-size key. words: its
    // length in 16-bit words; out receives the list.
    bool GetMediaSizeID(uint32_t &words, uint16_t *out) const;

    static bool isKnownPageSize(uint16_t sizeID);
    static bool isKnownPaperSource(uint16_t paperSource);
    static bool isKnownCapability(uint16_t capability);

private:
    const DataTypeItemContainer *itemBlock(uint16_t type) const;
    const DataTypeLevel1 *pageSizeBlock() const;
    static const uint8_t *sourceEntry(const DataItem *item, uint16_t paperSource,
                                      uint64_t firstEntry, uint64_t entrySize, uint64_t maxEntries);
    bool margins(uint16_t itemId, uint16_t paperSource, uint16_t out[4], bool &found) const;
    bool rollWidths(uint16_t itemId, uint32_t &count, uint16_t *out, bool &found) const;

    std::unique_ptr<DataBinaryFile> _file;
};

} // namespace quillon
