/*
 * Opens a CIP or MED file and keeps a position on one clip block, from which the block offsets are
 * computed. Both open functions and the step to the next user block go through enterBlock, which
 * changes the position only after its own checks pass. User blocks form a chain: each starts where
 * the block before it ends, so a scan only runs forward. checkHeader reads at the current block's
 * start and needs the main block, so it belongs before any move to a user block.
 */
#include "Vazo3File.h"

#include "LzDecoder.h"
#include "common/Bytes.h"
#include "common/Limits.h"

#include <cstring>

namespace quillon::vazo3 {

namespace {
constexpr uint32_t kPackedFlag = 0x80000000u;
constexpr uint32_t kStoredLengthMask = 0x7FFFFFFFu;
// A packed table's stored bytes: unpacked length, two unread bytes, then the LZ stream.
constexpr uint32_t kPackedPrefix = 6;
} // namespace

std::optional<Vazo3File> Vazo3File::openCip(const std::string &path)
{
    auto file = File::open(path);
    if (!file)
        return std::nullopt;
    Vazo3File index(std::move(*file));
    if (!index.enterBlock(0, kFileHeaderSize, kDataPartStart, 0))
        return std::nullopt;
    return index;
}

std::optional<Vazo3File> Vazo3File::openMed(const std::string &path, std::string_view version)
{
    auto file = File::open(path);
    if (!file)
        return std::nullopt;
    // These 69 bytes reach through the 32-bit block offset, so one read covers every field used
    // below.
    uint8_t preamble[kMedBlockOffset + 4];
    if (!file->readAt(0, preamble, sizeof preamble))
        return std::nullopt;
    if (version == kVersion30) {
        // The version text compares like a string: "1.50" and "2.00" pass, "2.01" does not.
        if (strncmp(reinterpret_cast<const char *>(preamble + kMedVersionText), "2.00", 4) > 0)
            return std::nullopt;
    } else if (preamble[kMedVersionByte] != '3') {
        return std::nullopt;
    }
    // Widened to 64 bits so that adding the header sizes cannot wrap.
    const uint64_t start = loadU32(preamble + kMedBlockOffset);
    Vazo3File index(std::move(*file));
    if (!index.enterBlock(start, start + kFileHeaderSize, start + kDataPartStart, 0))
        return std::nullopt;
    return index;
}

// Reads the control header and sets the positions. end 0 means "the end of the data part".
bool Vazo3File::enterBlock(uint64_t start, uint64_t controlStart, uint64_t dataStart, uint64_t end)
{
    uint8_t control[kControlHeaderSize];
    if (!_file.readAt(controlStart, control, sizeof control))
        return false;
    const ControlHeader header(control);
    const uint64_t dataEnd = end ? end : dataStart + header.dataPartSize();
    // The first test also keeps the subtraction in the second from going below zero.
    if (dataStart + header.dataPartSize() > dataEnd || !_file.contains(dataStart, dataEnd - dataStart))
        return false;
    _control = header;
    _blockStart = start;
    _dataStart = dataStart;
    _dataEnd = dataEnd;
    return true;
}

std::optional<std::string> Vazo3File::checkHeader(std::string_view wanted, uint8_t header[32]) const
{
    uint8_t bytes[kFileHeaderSize];
    if (!_file.readAt(_blockStart, bytes, sizeof bytes))
        return std::nullopt;
    // The magic is read as a zero-terminated text of at most 8 bytes.
    if (strnlen(reinterpret_cast<const char *>(bytes), 8) != 4 || std::memcmp(bytes, "clip", 4) != 0)
        return std::nullopt;
    const std::string version(reinterpret_cast<const char *>(bytes + 9), 3);
    if (version != kVersion30 && version != kVersion31)
        return std::nullopt;
    if (wanted != kAnyVersion && version != wanted)
        return std::nullopt;
    std::memcpy(header, bytes, sizeof bytes);
    return version;
}

bool Vazo3File::nextUserBlock()
{
    const uint64_t start = _dataEnd;
    uint8_t prefix[kUserBlockPrefix];
    if (!_file.readAt(start, prefix, sizeof prefix))
        return false;
    const uint32_t length = loadU32(prefix + 2);
    // With at least 224 here, each step advances by 230 bytes or more, so the loop in
    // findUserBlock ends.
    if (length < kControlHeaderSize)
        return false;
    // The length counts control header and data part: start 1000 and length 300 give end 1306 and
    // data from 1230, which leaves 76 bytes for data.
    const uint64_t end = start + kUserBlockPrefix + length;
    if (!enterBlock(start, start + kUserBlockPrefix, start + kUserBlockHeader, end))
        return false;
    // User blocks carry no media; the media data's positions rely on it.
    if (_control.size(kMediaBlock) != 0)
        return false;
    _userNumber = loadU16(prefix);
    _userLength = length;
    return true;
}

bool Vazo3File::findUserBlock(uint16_t mediumNumber)
{
    while (nextUserBlock()) {
        if (_userNumber == mediumNumber)
            return true;
    }
    return false;
}

bool Vazo3File::appendBlock(int n, std::vector<uint8_t> &out) const
{
    const uint64_t size = _control.size(n);
    const size_t at = out.size();
    out.resize(at + size);
    if (!_file.readAt(blockOffset(n), out.data() + at, size)) {
        // Gives the vector back its former length, with the earlier contents intact.
        out.resize(at);
        return false;
    }
    return true;
}

// Call with a null out to learn the length, then again with a buffer. An empty table gives 0 too,
// just like a failure.
uint32_t Vazo3File::readTable(int n, uint32_t t, uint8_t *out, uint32_t capacity) const
{
    if (t == 0 || t > _control.count(n))
        return 0;
    // Tables must lie inside their block, which lies inside the file.
    const uint64_t blockEnd = blockOffset(n) + _control.size(n);
    uint64_t head = blockOffset(n) + 4;
    uint32_t word = 0;
    for (uint32_t k = 1;; ++k) {
        uint8_t bytes[4];
        if (head + 4 > blockEnd || !_file.readAt(head, bytes, 4))
            return 0;
        word = loadU32(bytes);
        if (k == t)
            break;
        // Table t is reached by hopping over those before it: a word of 0x80000010 moves head by 4
        // + 16 = 20 bytes.
        head += 4 + uint64_t(word & kStoredLengthMask);
    }
    const uint32_t stored = word & kStoredLengthMask;
    const uint64_t data = head + 4;
    if (data + stored > blockEnd)
        return 0;
    if (!(word & kPackedFlag)) {
        if (out && (capacity < stored || !_file.readAt(data, out, stored)))
            return 0;
        return stored;
    }
    // Below 6, the unsigned subtraction for the stream length would wrap.
    if (stored < kPackedPrefix)
        return 0;
    uint8_t lengthBytes[4];
    if (!_file.readAt(data, lengthBytes, 4))
        return 0;
    const uint32_t unpacked = loadU32(lengthBytes);
    // Checked before the length query returns, so no caller allocates for a larger packed table.
    if (unpacked > limits::kTableBytes)
        return 0;
    // The stream is not decoded here, so a later call with a buffer can still return 0.
    if (!out)
        return unpacked;
    if (capacity < unpacked)
        return 0;
    const auto stream = _file.readVector(data + kPackedPrefix, stored - kPackedPrefix);
    if (!stream || !LzDecoder::decode(*stream, std::span<uint8_t>(out, unpacked)))
        return 0;
    return unpacked;
}

} // namespace quillon::vazo3
