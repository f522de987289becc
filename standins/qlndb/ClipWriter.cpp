/*
 * Serialises a described media database into the bytes of a CIP or MED file. For each clip block,
 * controlAndData() asks blockCount() and dataBlock() about the same block number, so the two must
 * agree on which blocks are present. The main block and the user blocks both go through
 * appendClip(), which also turns block-relative offsets into file offsets when the caller wants a
 * layout. User blocks carry no file header and use the main header's format.
 */
#include "ClipWriter.h"

#include "ByteWriter.h"
#include "LzEncoder.h"
#include "MediumWriter.h"

namespace quillon::fixture {

namespace {

constexpr uint32_t kPackedFlag = 0x80000000u;

std::vector<uint8_t> tableBlock(const std::vector<Table> &tables)
{
    ByteWriter w;
    w.u32(0);
    for (const Table &t : tables) {
        if (!t.packed) {
            w.u32(static_cast<uint32_t>(t.data.size())).bytes(t.data);
            continue;
        }
        const std::vector<uint8_t> stream = LzEncoder::encode(t.data);
        // The stored length covers the 4-byte unpacked length and the 2 unused bytes as well as
        // the stream: a 100-byte stream gives 106, or 0x8000006A with the flag.
        w.u32(static_cast<uint32_t>(6 + stream.size()) | kPackedFlag);
        w.u32(static_cast<uint32_t>(t.data.size())).u16(0).bytes(stream);
    }
    return w.take();
}

std::vector<uint8_t> iccBlock(const std::vector<IccEntry> &entries, const std::string &format)
{
    ByteWriter w;
    w.u32(0);
    for (const IccEntry &e : entries)
        w.u32(e.first).u32(e.second).text(e.name, format == "3.0" ? 13 : 65);
    return w.take();
}

bool isTableBlock(int n)
{
    return (n >= 3 && n <= 12) || n == 14;
}

} // namespace

std::vector<uint8_t> ClipWriter::fileHeader(const FileHeader &header)
{
    // The fields must add up to 32 bytes; changing a width moves the group ID away from offset 28.
    ByteWriter w;
    w.text("clip", 8).u8(0x5A).text(header.format, 3);
    w.u8(static_cast<uint8_t>(header.major)).u8('.').u8(static_cast<uint8_t>(header.minor));
    w.text("QUILLON!", 8).u16(0x0102).u16(0x0304).u8(0x05).u16(header.groupId).u16(0);
    return w.take();
}

uint16_t ClipWriter::blockCount(const ClipContent &c, int n)
{
    if (n == 2)
        return static_cast<uint16_t>(c.media.size());
    if (isTableBlock(n))
        return c.tables.count(n) ? static_cast<uint16_t>(c.tables.at(n).size()) : 0;
    if (n == 13)
        return c.imageprocFlag ? 1 : 0;
    if (n == 15)
        return static_cast<uint16_t>(c.inputIcc.size());
    if (n == 16)
        return static_cast<uint16_t>(c.outputIcc.size());
    if (n == 19) {
        // Block 19 counts as one item however many codes it has, and as none when all of them are
        // empty.
        for (const std::string &code : c.languages) {
            if (!code.empty())
                return 1;
        }
        return 0;
    }
    // Blocks 1, 17 and 18 count as 1 even when their bytes are empty; 20 to 28 count as 0.
    return (n == 1 || n == 17 || n == 18) ? 1 : 0;
}

std::vector<uint8_t> ClipWriter::dataBlock(const ClipContent &c, const std::string &format, int n)
{
    if (n == 1)
        return c.block1;
    if (n == 2) {
        if (c.media.empty())
            return {};
        ByteWriter w;
        w.u32(c.mediaLead);
        for (const Medium &m : c.media) {
            const std::vector<uint8_t> record = MediumWriter::record(m);
            w.u32(static_cast<uint32_t>(record.size())).bytes(record);
        }
        return w.take();
    }
    if (isTableBlock(n))
        return c.tables.count(n) ? tableBlock(c.tables.at(n)) : std::vector<uint8_t>{};
    if (n == 13) {
        if (!c.imageprocFlag)
            return {};
        ByteWriter w;
        w.zeros(8).u32(*c.imageprocFlag);
        return w.take();
    }
    if (n == 15)
        return c.inputIcc.empty() ? std::vector<uint8_t>{} : iccBlock(c.inputIcc, format);
    if (n == 16)
        return c.outputIcc.empty() ? std::vector<uint8_t>{} : iccBlock(c.outputIcc, format);
    if (n == 17)
        return c.block17;
    if (n == 18)
        return c.block18;
    if (n == 19) {
        if (blockCount(c, 19) == 0)
            return {};
        ByteWriter w;
        w.u32(0);
        // An empty code between others becomes two zero bytes, so later codes keep their position.
        for (const std::string &code : c.languages)
            w.text(code, 2);
        return w.take();
    }
    return {};
}

std::vector<uint8_t> ClipWriter::controlAndData(const ClipContent &c, const std::string &format,
                                                std::vector<size_t> *blockOffsets)
{
    ByteWriter control;
    ByteWriter data;
    std::vector<size_t> offsets;
    for (int n = 1; n <= 28; ++n) {
        const std::vector<uint8_t> block = n <= 27 ? dataBlock(c, format, n) : std::vector<uint8_t>{};
        // Entry 28 has no data block: its size comes straight from the description and adds
        // nothing to the data part.
        const uint32_t size = n <= 27 ? static_cast<uint32_t>(block.size()) : c.entry28Size;
        control.u16(blockCount(c, n)).u16(0).u32(size);
        if (n <= 27) {
            // 224 is the control header, 28 entries of 8 bytes. With a 100-byte block 1, block 2
            // starts at 324; an empty block gets the same offset as its successor.
            offsets.push_back(224 + data.size());
            data.bytes(block);
        }
    }
    if (blockOffsets)
        *blockOffsets = offsets;
    std::vector<uint8_t> out = control.take();
    out.insert(out.end(), data.data().begin(), data.data().end());
    return out;
}

namespace {

// Appends a clip block's control header and data part, recording its block and item boundaries.
void appendClip(ByteWriter &w, const ClipContent &c, const std::string &format, ClipWriter::Layout *layout)
{
    std::vector<size_t> offsets;
    // Taken before appending, since the offsets returned below are relative to the control header.
    const size_t base = w.size();
    w.bytes(ClipWriter::controlAndData(c, format, &offsets));
    if (!layout)
        return;
    layout->boundaries.push_back(base);
    for (size_t offset : offsets)
        layout->boundaries.push_back(base + offset);
    // Media items of block 2.
    size_t item = base + offsets[1] + 4;
    for (const Medium &m : c.media) {
        layout->boundaries.push_back(item);
        item += 4 + MediumWriter::record(m).size();
    }
}

void appendUsers(ByteWriter &w, const std::vector<UserBlock> &users, const std::string &format,
                 ClipWriter::Layout *layout)
{
    for (const UserBlock &user : users) {
        // Built once here only for its length, which must precede the bytes; appendClip() builds
        // the same part again. The length leaves out the 6 bytes of number and length.
        const std::vector<uint8_t> part = ClipWriter::controlAndData(user.content, format);
        if (layout)
            layout->boundaries.push_back(w.size());
        w.u16(user.number).u32(static_cast<uint32_t>(part.size()));
        appendClip(w, user.content, format, layout);
    }
    // The last boundary is the end of the file, recorded even without user blocks.
    if (layout)
        layout->boundaries.push_back(w.size());
}

} // namespace

std::vector<uint8_t> ClipWriter::cip(const FileHeader &header, const ClipContent &main,
                                     const std::vector<UserBlock> &users, Layout *layout)
{
    ByteWriter w;
    w.bytes(fileHeader(header));
    appendClip(w, main, header.format, layout);
    appendUsers(w, users, header.format, layout);
    return w.take();
}

std::vector<uint8_t> ClipWriter::med(const MedPreamble &preamble, const FileHeader &header,
                                     const ClipContent &main, const std::vector<UserBlock> &users,
                                     Layout *layout)
{
    ByteWriter w;
    w.text("MEDBASE", 12).u8(static_cast<uint8_t>(preamble.versionByte)).zeros(26);
    w.text(preamble.versionText, 4).zeros(22).u32(preamble.blockOffset);
    // The fields above take 69 bytes, so blockOffset must be at least 69, as the subtraction is
    // unsigned. An offset of 128 gives 59 zero bytes.
    w.zeros(preamble.blockOffset - w.size());
    if (layout)
        layout->boundaries.push_back(w.size());
    w.bytes(fileHeader(header));
    appendClip(w, main, header.format, layout);
    appendUsers(w, users, header.format, layout);
    return w.take();
}

} // namespace quillon::fixture
