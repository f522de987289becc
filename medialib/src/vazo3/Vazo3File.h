#pragma once

#include "ControlHeader.h"
#include "common/File.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::vazo3 {

// One open vazo3 file positioned on one clip block: the main block of a CIP file (at 0) or of a
// MED file (at the offset its preamble gives), or a user block after it. Holds the block's
// control header and its positions; every block and table read is checked against the block and
// the file.
class Vazo3File
{
public:
    // Format versions of the file header.
    static constexpr std::string_view kVersion30 = "3.0";
    static constexpr std::string_view kVersion31 = "3.1";
    static constexpr std::string_view kAnyVersion = "0.0";

    static std::optional<Vazo3File> openCip(const std::string &path);
    // A MED file is accepted for format "3.1" when its version byte is '3', for "3.0" when its
    // version text is at most "2.00".
    static std::optional<Vazo3File> openMed(const std::string &path, std::string_view version);

    // Checks the file header of the main block: magic "clip", format "3.0" or "3.1", equal to
    // wanted unless wanted is kAnyVersion. Gives the format and copies the 32 header bytes.
    std::optional<std::string> checkHeader(std::string_view wanted, uint8_t header[32]) const;

    const ControlHeader &control() const { return _control; }
    // File offset of data block n of the current block.
    uint64_t blockOffset(int n) const { return _dataStart + _control.offsetOf(n); }

    // Moves to the user block that starts at the current block's end; false when there is none
    // or it breaks the format.
    bool nextUserBlock();
    // Scans the user blocks from the current block's end for a medium number.
    bool findUserBlock(uint16_t mediumNumber);
    // Medium number and length field of the current user block.
    uint16_t userNumber() const { return _userNumber; }
    uint32_t userLength() const { return _userLength; }

    // Appends data block n of the current block to out.
    bool appendBlock(int n, std::vector<uint8_t> &out) const;
    bool readAt(uint64_t offset, void *out, uint64_t length) const
    {
        return _file.readAt(offset, out, length);
    }

    // Table t (from 1) of table block n: its unpacked length, and with an output of at least
    // that capacity the table itself. 0 when it is missing, damaged or does not fit.
    uint32_t readTable(int n, uint32_t t, uint8_t *out, uint32_t capacity) const;

private:
    explicit Vazo3File(File file) : _file(std::move(file)) {}
    bool enterBlock(uint64_t start, uint64_t controlStart, uint64_t dataStart, uint64_t end);

    File _file;
    ControlHeader _control;
    uint64_t _blockStart = 0;
    uint64_t _dataStart = 0;
    uint64_t _dataEnd = 0;
    uint16_t _userNumber = 0;
    uint32_t _userLength = 0;
};

} // namespace quillon::vazo3
