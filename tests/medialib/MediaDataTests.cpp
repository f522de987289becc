// Building the media data of a media database from its CIP and MED files: the layout, the MED
// file's acceptance, the "3.0" merge, user blocks, and damaged files.
#include "QuillonTestSupport.h"

#include "ByteWriter.h"
#include "ClipWriter.h"
#include "MediumWriter.h"
#include "RunLengthPacker.h"
#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace quillon::test;
using namespace quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Calls the library twice: a null buffer of size 0 asks for the length, then a buffer of exactly
// that length is filled. Without med, the library works out the MED name from the CIP name itself.
// An empty med still takes the Ex call, which is how a test below reads a CIP file on its own.
std::optional<Bytes> mediaData(const std::string &cip, const std::optional<std::string> &med = std::nullopt)
{
    const uint32_t size = med ? vazo3GetMediaDataEx(cip.c_str(), med->c_str(), nullptr, 0)
                              : vazo3GetMediaData(cip.c_str(), nullptr, 0);
    if (size == 0)
        return std::nullopt;
    Bytes data(size);
    const uint32_t filled = med ? vazo3GetMediaDataEx(cip.c_str(), med->c_str(), data.data(), size)
                                : vazo3GetMediaData(cip.c_str(), data.data(), size);
    // The fill has to report the same length as the query. A mismatch gives nullopt, just as a
    // zero length does, so callers see one kind of failure.
    if (filled != size)
        return std::nullopt;
    return data;
}

// Hint 8 is what makes this a user medium. A database that lists it must also hold a user block
// with the same number, or no media data is built.
Medium userMedium(uint16_t number)
{
    Medium m = standardMedium(number, 9, number, "user");
    m.hint = 8;
    return m;
}

// The media data of a CIP file without a MED file, assembled here from the description.
Bytes expectedMediaData(const FileHeader &header, const ClipContent &main, const std::vector<UserBlock> &users,
                        const std::string &cipPath)
{
    // The file header takes 32 bytes and the control table 224, which is 28 entries of 8 bytes, so
    // data block 1 starts at 32 + 224 = 256.
    ByteWriter w;
    w.bytes(ClipWriter::fileHeader(header));
    const Bytes control = ClipWriter::controlAndData(main, header.format);
    w.bytes(std::span(control).first(224));
    w.bytes(ClipWriter::dataBlock(main, header.format, 1));
    const size_t mediaBlock = w.size();
    // These two words describe the media as they stand unpacked in the CIP file: the size of the
    // file's block 2, then its lead. The packed size goes into the control table further down.
    w.u32(static_cast<uint32_t>(ClipWriter::dataBlock(main, header.format, 2).size())).u32(main.mediaLead);
    for (const Medium &m : main.media) {
        const Bytes record = MediumWriter::record(m);
        // The first 46 bytes of a record stay as they are and only the rest is packed. A 100-byte
        // record whose 54-byte tail packs to 20 bytes gets the length words 46 + 20 + 1 = 67 and
        // 100; the extra byte is the closing zero.
        Bytes packed = RunLengthPacker::pack(std::span(record).subspan(46));
        w.u32(static_cast<uint32_t>(46 + packed.size() + 1)).u32(static_cast<uint32_t>(record.size()));
        w.bytes(std::span(record).first(46)).bytes(packed).u8(0);
    }
    // Block 2 has the second table entry, at 32 + 8, with its count first and its length 4 bytes
    // later. The copied entry still gives the unpacked length, so it is patched once the last
    // record is written and the packed length is known.
    w.patchU16(32 + 8, static_cast<uint16_t>(main.media.size()));
    w.patchU32(32 + 12, static_cast<uint32_t>(w.size() - mediaBlock));
    // The blocks follow in this order, not by number. The result is compared byte for byte, so the
    // order is part of what is checked.
    for (int n : {17, 18, 13, 15, 16, 19})
        w.bytes(ClipWriter::dataBlock(main, header.format, n));
    for (const UserBlock &u : users) {
        const Bytes part = ClipWriter::controlAndData(u.content, header.format);
        // A 6-byte head, number and length, precedes the user block's own control table. The
        // length is that of the part as the CIP file holds it. Block 2 is absent from the list
        // below because a user block carries no media.
        w.u16(u.number).u32(static_cast<uint32_t>(part.size())).bytes(std::span(part).first(224));
        for (int n : {1, 17, 18, 13, 15, 16, 19})
            w.bytes(ClipWriter::dataBlock(u.content, header.format, n));
    }
    // Path lengths count the terminator, so the empty MED path takes 5 bytes: a length word of 1
    // and a single zero.
    w.u32(static_cast<uint32_t>(cipPath.size() + 1)).text(cipPath, cipPath.size() + 1);
    w.u32(1).u8(0);
    return w.take();
}

// The added user medium 100 means that a file made from this content needs userBlock(100) beside
// it.
ClipContent smallDatabase()
{
    ClipContent c = standardMediaDatabase8300();
    c.media.push_back(userMedium(100));
    c.imageprocFlag = 3;
    c.inputIcc = {{1, 2, "in.icc"}};
    return c;
}

// Sets just the number and the languages and adds no media, since a user block that has media is
// refused.
UserBlock userBlock(uint16_t number)
{
    UserBlock u;
    u.number = number;
    u.content.languages = standardMediaDatabase8300().languages;
    return u;
}

} // namespace

TEST(MediaData, LaysOutACipFileAsTheFormatSays)
{
    TempFolder folder;
    const std::string cip = folder.file("short.cip"); // not 12 characters: no MED file
    const FileHeader header = standardHeader("3.1");
    const ClipContent content = smallDatabase();
    writeFile(cip, ClipWriter::cip(header, content, {userBlock(100)}));

    const auto data = mediaData(cip);
    ASSERT_TRUE(data);
    const Bytes expected = expectedMediaData(header, content, {userBlock(100)}, cip);
    EXPECT_EQ(*data, expected);

    EXPECT_STREQ(vazo3Get_CipPathFromMediaData(data->data()), cip.c_str());
    EXPECT_STREQ(vazo3Get_MedPathFromMediaData(data->data()), "");
    EXPECT_EQ(vazo3Get_UserMediaCount(data->data()), 1u);
    // The user blocks start where the main blocks end. Asking for entry 28, one past the last
    // index of the table, with base 32 gives that place counted from the start of the media data.
    const uint32_t userBlockAt = vazo3Get_DataOffset(data->data() + 32, 28, 32);
    EXPECT_EQ(vazo3Get_UserDataOffset(data->data(), 100), userBlockAt);
    EXPECT_EQ(vazo3Get_UserDataOffset(data->data(), 101), 0u);
    // The size reader wants the user block's control table, which lies behind the 6-byte head.
    // With a single user block the total equals its size.
    EXPECT_EQ(vazo3Get_TotalSizeOfUserMediaBlocks(data->data()), vazo3Get_UserDataSize(data->data() + userBlockAt + 6));

    // A buffer smaller than the media data is refused.
    Bytes small(data->size() - 1, 0xAA);
    // One byte too few is enough for a refusal, and the 0xAA filling shows that nothing was
    // written before the size was checked.
    EXPECT_EQ(vazo3GetMediaData(cip.c_str(), small.data(), static_cast<uint32_t>(small.size())), 0u);
    EXPECT_EQ(small, Bytes(data->size() - 1, 0xAA));
}

// The MED name is "base" plus characters 4 to 7 of the CIP name: vzo16400 gives 1640 and so
// base1640. The folder part is kept with either kind of slash. Names of 11 or 13 characters,
// extension included, give an empty string.
TEST(MediaData, DerivesTheMedNameFromTwelveCharacterNames)
{
    const struct {
        const char *cip;
        const char *med;
    } cases[] = {
        {"/db/vzo16400.cip", "/db/base1640.med"},
        {"vzo16400.cip", "base1640.med"},
        {"C:\\db\\abcdefgh.cip", "C:\\db\\basedefg.med"},
        {"/db/vzo1640.cip", ""},
        {"/db/vzo164000.cip", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cip);
        char med[64] = "";
        // The result is the room needed, terminator included: "vzo16400.cip" gives 13. It is the
        // same when no name can be derived, so a caller has to look at the text and not at the
        // result.
        EXPECT_EQ(vazo3_generateMedName(c.cip, med, sizeof med), std::strlen(c.cip) + 1);
        EXPECT_STREQ(med, c.med);
    }
    EXPECT_EQ(vazo3_generateMedName(nullptr, nullptr, 0), 0u);
    EXPECT_EQ(vazo3_generateMedName("", nullptr, 0), 0u);
}

TEST(MediaData, AcceptsAMedFileByItsVersion)
{
    // The MED file names medium #1 differently, so its name tells which file was read.
    TempFolder folder;
    const std::string cip = folder.file("vzo1abcd.cip");
    const std::string med = folder.file("base1abc.med");
    // The version text sits at a different offset for each format, 39 for "3.0" and 12 for "3.1",
    // both inside the 69-byte preamble. For "3.0" the limit includes 2.00, and 2.01 is already too
    // new.
    const struct {
        const char *format;
        size_t at;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"3.0", 39, "2.01", false}, {"3.0", 39, "2.00", true}, {"3.0", 39, "1.50", true},
        {"3.0", 39, "3.00", false}, {"3.1", 12, "3", true},    {"3.1", 12, "2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.bytes);
        ClipContent medContent = standardMediaDatabase8300();
        medContent.media[0].strings[1] = "from the MED file";
        writeFile(cip, ClipWriter::cip(standardHeader(c.format), standardMediaDatabase8300()));
        Bytes medBytes = ClipWriter::med(MedPreamble{}, standardHeader(c.format), medContent);
        // Overwrites the version in place without a terminator, so the file keeps its length and
        // nothing behind the text moves.
        std::memcpy(medBytes.data() + c.at, c.bytes.data(), c.bytes.size());
        writeFile(med, medBytes);

        const auto data = mediaData(cip);
        ASSERT_TRUE(data);
        char name[64];
        ASSERT_NE(vazo3MediumString(data->data(), 1, "EN", name), 0u);
        EXPECT_STREQ(name, c.accepted ? "from the MED file" : "Plain Paper");
        // The MED path is stored in the refused cases too. It tells which name was derived, not
        // which file supplied the media.
        EXPECT_STREQ(vazo3Get_MedPathFromMediaData(data->data()), med.c_str());
    }
}

TEST(MediaData, MergesAThreeZeroPair)
{
    TempFolder folder;
    writeStandardModelFolder(folder.path());
    const auto data = mediaData(folder.file(standard::kCip6400b));
    ASSERT_TRUE(data);
    const uint8_t *md = data->data();

    // The MED list decides (its #9 has no CIP counterpart); records come from the CIP file
    // with the MED file's hint and names; user media come from the MED file whole.
    uint16_t number = 0;
    std::vector<uint16_t> numbers;
    // Positions count from 1, and the first position past the end answers false, which ends the
    // loop.
    for (uint16_t i = 1; vazo3MediumID(md, i, &number); ++i)
        numbers.push_back(number);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 7, 200}));
    uint32_t hint = 0;
    ASSERT_TRUE(vazo3MediumHint(md, 1, &hint));
    EXPECT_EQ(hint, 0x20u);
    DEF_QLN_MEDIAID id{};
    ASSERT_TRUE(vazo3CpcaID(md, 1, &id));
    EXPECT_EQ(id.cpcaTypeEx, 0x0101);
    char name[64];
    // The result counts the 9 letters without the terminator, unlike the length from
    // QLN_MediaString, which includes it.
    EXPECT_EQ(vazo3MediumString(md, 1, "EN", name), 9u);
    EXPECT_STREQ(name, "MED Plain");
    ASSERT_TRUE(vazo3CpcaID(md, 200, &id));
    EXPECT_EQ(id.cpcaTypeEx, 0x0A0A);

    // The media block's size word: 4 plus, per kept item, 4 plus its length.
    const uint32_t recordSize = static_cast<uint32_t>(MediumWriter::record(standardMedium(1, 1, 1, "")).size());
    const uint32_t block1 = vazo3Get_DataSize(md + 32, 1);
    // The media block follows block 1, which starts at 256. Its first word gives the unpacked
    // size, 4 for the lead plus 3 items of 4 + recordSize, and the lead comes right after it.
    EXPECT_EQ(vazo3Get_32bitValue(md + 256 + block1), 4 + 3 * (4 + recordSize));
    EXPECT_EQ(vazo3Get_32bitValue(md + 256 + block1 + 4), standardMediaDatabase6400bCip().mediaLead);
    EXPECT_EQ(vazo3Get_DataCount(md + 32, 2), 3);
}

TEST(MediaData, CountsOneUserBlockPerRunOfAUserMedium)
{
    TempFolder folder;
    const std::string cip = folder.file("users.cip");
    // Media are appended to the standard ones in the order of users. In the last case medium 101
    // has no block, and that fails the whole database; the medium is not simply dropped.
    const struct {
        const char *name;
        std::vector<uint16_t> users; // 0: an ordinary medium
        std::vector<uint16_t> blocks;
        bool builds;
    } cases[] = {
        {"split by an ordinary medium", {100, 0, 100}, {100}, true},
        {"two user media", {100, 101}, {100, 101}, true},
        {"user block missing", {100, 101}, {100}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ClipContent content = standardMediaDatabase8300();
        for (uint16_t number : c.users)
            content.media.push_back(number ? userMedium(number) : standardMedium(50, 1, 50, "plain"));
        std::vector<UserBlock> blocks;
        for (uint16_t number : c.blocks)
            blocks.push_back(userBlock(number));
        writeFile(cip, ClipWriter::cip(standardHeader("3.1"), content, blocks));
        const auto data = mediaData(cip);
        ASSERT_EQ(data.has_value(), c.builds);
        if (data) {
            // The count follows the user blocks, not the list of media: in the first case medium
            // 100 is listed twice and the answer is 1.
            EXPECT_EQ(vazo3Get_UserMediaCount(data->data()), c.blocks.size());
        }
    }
}

TEST(MediaData, RefusesDamagedCipFiles)
{
    TempFolder folder;
    const std::string cip = folder.file("broken.cip");
    ClipWriter::Layout layout;
    const Bytes good = ClipWriter::cip(standardHeader("3.1"), smallDatabase(), {userBlock(100)}, &layout);
    std::vector<size_t> blocks;
    // Run only for the block offsets. They count from the control table, so the 32 bytes of the
    // file header are added to reach block 2 in the file.
    ClipWriter::controlAndData(smallDatabase(), "3.1", &blocks);
    const size_t block2 = 32 + blocks[1];
    // The user block is the last thing in the file, so its head lies 6 bytes before its content,
    // measured back from the end.
    const size_t userBlockAt = good.size() - ClipWriter::controlAndData(userBlock(100).content, "3.1").size() - 6;
    // Works on a copy, so that each case differs from the good file in one place and a refusal can
    // be put down to that change.
    const auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets from 32 on fall in the control table: 32 + 8 is the media count, and 32 + 8 * 2 + 4
    // is the length in the third entry. Block 2 starts with the lead, so the first item's length
    // is 4 bytes in; 45 is one less than the 46-byte head. A user block length of 10 cannot hold
    // the 224-byte table.
    const struct {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"magic", patched(0, {'c', 'l', 'i', 'x'})},
        {"magic not terminated", patched(4, {'!'})},
        {"format version", patched(9, {'3', '.', '2'})},
        {"block size past the end", patched(32 + 8 * 2 + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"no media", patched(32 + 8, {0, 0})},
        {"more media than items", patched(32 + 8, {9, 0})},
        {"item shorter than a head", patched(block2 + 4, {45, 0, 0, 0})},
        {"item longer than the block", patched(block2 + 4, {0xFF, 0xFF, 0xFF, 0})},
        {"user block length too short", patched(userBlockAt + 2, {10, 0, 0, 0})},
        {"user block length past the end", patched(userBlockAt + 2, {0xFF, 0xFF, 0, 0})},
        {"user block with media", patched(userBlockAt + 6 + 8 + 4, {1, 0, 0, 0})},
        {"empty file", Bytes{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(cip, c.bytes);
        EXPECT_FALSE(mediaData(cip));
    }
    for (size_t boundary : layout.boundaries) {
        for (size_t length : {boundary - 1, boundary, boundary + 1}) {
            // A cut at or past the full length would leave the file whole. A boundary of 0 is
            // covered as well: 0 - 1 wraps to a huge unsigned value and is skipped here.
            if (length >= good.size())
                continue;
            writeFile(cip, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
            EXPECT_FALSE(mediaData(cip)) << "cut at " << length;
        }
    }
}

TEST(MediaData, FallsBackToTheCipFileWhenTheMedFileIsDamaged)
{
    TempFolder folder;
    writeStandardModelFolder(folder.path());
    const std::string cip = folder.file(standard::kCip6400a);
    const std::string med = folder.file(standard::kMed6400a);
    // The empty MED name gives the yardstick: the media data of the CIP file alone, ending in the
    // 5 bytes of an empty MED path.
    const auto cipAlone = mediaData(cip, std::string());
    ASSERT_TRUE(cipAlone);

    ClipWriter::Layout layout;
    FileHeader header = standardHeader("3.1");
    header.groupId = standard::kGroupId6400;
    const Bytes good =
        ClipWriter::med(MedPreamble{}, header, standardMediaDatabase6400a(), {standardUserBlock6400a()}, &layout);
    layout.boundaries.push_back(69); // the preamble's end
    for (size_t boundary : layout.boundaries) {
        for (size_t length : {boundary - 1, boundary, boundary + 1}) {
            if (length >= good.size())
                continue;
            writeFile(med, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
            const auto data = mediaData(cip);
            // Either the MED file fails its checks and the CIP file is read alone, or its main
            // block is whole and the missing user block fails the database.
            if (data) {
                // The two results differ in their tails even when the same file was read, because
                // the derived MED path is stored regardless. The tail is cut off first: 4 bytes of
                // length plus the path and its terminator here, 4 + 1 bytes in the yardstick.
                EXPECT_EQ(Bytes(data->begin(), data->end() - 4 - static_cast<std::ptrdiff_t>(med.size() + 1)),
                          Bytes(cipAlone->begin(), cipAlone->end() - 5))
                    << "cut at " << length;
            }
        }
    }
    // Byte 65 begins the last 4 bytes of the 69-byte preamble. The rest of the file is intact, and
    // the database must still build.
    Bytes offsetPastEnd = good;
    offsetPastEnd[65] = 0xFF;
    writeFile(med, offsetPastEnd);
    EXPECT_TRUE(mediaData(cip));
}

TEST(MediaData, QLN_CreateAnswersNoMediaDataForADamagedDatabase)
{
    TempFolder folder;
    writeStandardModelFolder(folder.path());
    Bytes cip = ClipWriter::cip(standardHeader("3.1"), standardMediaDatabase8300());
    // Turns the format version "3.1" into "4.1". Status starts as QLN_OK, so the error code
    // checked below must come from the call.
    cip[9] = '4';
    writeFile(folder.file(standard::kCip8300), cip);
    QLN_Status status = QLN_OK;
    EXPECT_TRUE(createBlock(folder.path(), standard::kModel8300, &status).empty());
    EXPECT_EQ(status, QLN_ERR_NO_MEDIA_DATA);
}
