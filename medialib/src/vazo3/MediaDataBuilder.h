#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::vazo3 {

class MediaInfo;
class Vazo3File;

// Assembles the media data of one media database from its CIP file and its MED (base) file:
//
//   32-byte file header of the main file
//   224-byte control header of the main file; entry 2 rewritten to the media block below
//   block 1
//   media block: size word, the 4 leading bytes of block 2, then per medium its packed length
//     P, its length N, the 46-byte head and the run-length packed body plus one zero byte
//   blocks 17, 18, 13, 15, 16, 19
//   per user medium its user block: number, length, control header, blocks 1, 17, 18, 13, 15,
//     16, 19
//   CIP path and MED path, each as a 32-bit length (with the terminator) and the text
//
// The main file is the MED file for format "3.1" when it passes its checks, else the CIP file.
// For format "3.0" with a MED file the media list is merged: the MED list decides which media
// there are, the CIP file gives their records, the MED file their hints and strings.
class MediaDataBuilder
{
public:
    // Nothing when a file is missing, damaged or the result would exceed the size cap. A MED
    // file that is missing or fails its checks is not an error: the CIP file is read alone.
    static std::optional<std::vector<uint8_t>> build(const std::string &cipPath,
                                                     const std::string &medPath);
    // The MED path beside a CIP path: "base" + characters 4 to 7 of the CIP file name + ".med";
    // empty when the file name is not 12 characters long.
    static std::string medPathFor(const std::string &cipPath);

private:
    explicit MediaDataBuilder(std::vector<uint8_t> &out) : _out(out) {}

    bool grow(uint64_t bytes) const;
    bool append(const void *bytes, uint64_t length);
    bool appendBlock(const Vazo3File &file, int n);
    bool appendItem(std::vector<uint8_t> record);
    bool appendMediaBlock(const Vazo3File &file);
    bool appendMergedMediaBlock(const Vazo3File &cip, const Vazo3File &med);
    bool appendUserBlock(const Vazo3File &file);
    bool appendPath(const std::string &path);
    void countUserMedium(uint16_t number, uint32_t hint);

    std::vector<uint8_t> &_out;
    uint16_t _itemCount = 0;
    uint32_t _userMedia = 0;
    bool _previousUser = false;
    uint16_t _previousUserNumber = 0;
};

} // namespace quillon::vazo3
