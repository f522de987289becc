#pragma once

#include "Vazo3Description.h"

#include <cstdint>
#include <vector>

namespace quillon::fixture {

// Writes vazo3 media database files.
//
// A clip block is a 32-byte file header (magic "clip", format "3.0"/"3.1" at 9, database
// version digits at 12 and 14, image-processing group ID at 28), a control header of 28 entries
// (count 16-bit, 2 unused bytes, size 32-bit) and the data blocks 1 to 27 back to back. A CIP
// file is its main clip block; a MED file has a preamble (version byte at 12, version text at
// 39, clip-block offset at 65) before it. User blocks (medium number, length of the rest,
// control header, data blocks) follow the main block.
//
// Table blocks start with 4 unused bytes, then per table a head (length, bit 31 for LZ-packed)
// and the stored bytes; a packed table stores its unpacked length, 2 unused bytes and the LZ
// stream. ICC lists start with 4 unused bytes, then entries of two 32-bit values and a name of 65
// bytes (format "3.1") or 13 bytes ("3.0"). Block 19 is 4 unused bytes and 20 two-letter codes.
class ClipWriter
{
public:
    // Byte offsets of a written file's structures, for tests that cut files short.
    struct Layout
    {
        std::vector<size_t> boundaries;
    };

    static std::vector<uint8_t> cip(const FileHeader &header, const ClipContent &main,
                                    const std::vector<UserBlock> &users = {}, Layout *layout = nullptr);
    static std::vector<uint8_t> med(const MedPreamble &preamble, const FileHeader &header,
                                    const ClipContent &main, const std::vector<UserBlock> &users = {},
                                    Layout *layout = nullptr);

    // The pieces, for tests that assemble expected media data.
    static std::vector<uint8_t> fileHeader(const FileHeader &header);
    // Control header and data part of a clip block; blockOffsets receives where each data block
    // (1 to 27) starts, relative to the control header.
    static std::vector<uint8_t> controlAndData(const ClipContent &content, const std::string &format,
                                               std::vector<size_t> *blockOffsets = nullptr);
    // The bytes of data block n.
    static std::vector<uint8_t> dataBlock(const ClipContent &content, const std::string &format, int n);
    static uint16_t blockCount(const ClipContent &content, int n);
};

} // namespace quillon::fixture
