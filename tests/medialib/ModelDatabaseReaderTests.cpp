// The model-database reader over well-formed, short and hostile files.
#include "modeldb/QLNDBReader.h"

#include "ByteWriter.h"
#include "ModelDatabaseWriter.h"
#include "StandardModelDatabases.h"

#include <gtest/gtest.h>

using namespace quillon;
using quillon::fixture::ByteWriter;
using quillon::fixture::ModelDatabaseWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// The fixed part takes 8 + 4 + 52 = 64 bytes and the block count sits at offset 64, so the result
// is 66 bytes long. No directory follows; a test that passes a count above 0 has to append the
// entries itself.
Bytes header(uint16_t blocks)
{
    ByteWriter w;
    w.text("QLNMODEL", 8).text("0102", 4).zeros(52).u16(blocks);
    return w.take();
}

// The getters that need a block, each answering whether it succeeded.
std::vector<bool> allGetters(const QLNDBReader &reader)
{
    // The getters can share these outputs because only their return values are kept.
    // GetMediaSizeID gets no buffer here and so only counts.
    uint32_t size = 0;
    uint32_t value = 0;
    bool found = false;
    uint16_t tray = 0;
    uint16_t margins[4];
    uint32_t record[4];
    uint16_t sizeID = 0;
    return {reader.GetType0Data(1, size, &value, found),  reader.GetCPACTrayID(2, tray, found),
            reader.GetSizeMargin(2, margins, found),      reader.GetSizeMarginBorderless(512, margins, found),
            reader.GetSupportedRollWidth(size, nullptr, found), reader.GetDefaultSize(sizeID, found),
            reader.GetMediaSize(1, record, found),        reader.GetMediaSizeUser(2, record, found),
            reader.GetMediaSizeID(size, nullptr)};
}

} // namespace

TEST(QLNDBReader, RefusesAShortHeaderAndAnswersNothingWithoutBlocks)
{
    QLNDBReader reader;
    // 63 bytes are one short of the fixed part. 64 zero bytes fill it, but hold neither the
    // opening text nor the block count that belongs at offset 64.
    EXPECT_FALSE(reader.DecodeBinary(Bytes(63, 0)));
    EXPECT_FALSE(reader.DecodeBinary(Bytes(64, 0)));

    // A block count of 0 is accepted. The getters then return false, which is a different answer
    // from returning true with found set to false.
    ASSERT_TRUE(reader.DecodeBinary(header(0)));
    std::string version;
    EXPECT_TRUE(reader.GetDBVersion(version));
    EXPECT_EQ(version, "0102");
    for (bool ok : allGetters(reader))
        EXPECT_FALSE(ok);
}

TEST(QLNDBReader, ReadsTheStandardDatabase)
{
    QLNDBReader reader;
    ASSERT_TRUE(reader.DecodeBinary(fixture::standardModelDatabase6400().bytes()));

    uint32_t size = 0;
    uint32_t value = 0;
    bool found = false;
    // The return value tells whether the question could be answered at all, found whether the item
    // is there, so both are checked.
    ASSERT_TRUE(reader.GetType0Data(41, size, &value, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(value, 0x83u);
    // Capability 600 is in the file but not among the known capabilities.
    ASSERT_TRUE(reader.GetType0Data(600, size, &value, found));
    EXPECT_FALSE(found);

    uint16_t tray = 0;
    ASSERT_TRUE(reader.GetCPACTrayID(1024, tray, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(tray, 11);
    uint16_t margins[4];
    ASSERT_TRUE(reader.GetSizeMargin(4, margins, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(margins[3], 55);
    uint32_t limits[4];
    ASSERT_TRUE(reader.GetMediaSizeUser(512, limits, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(limits[3], 180000u);

    uint32_t words = 0;
    // Without a buffer the call only reports the length, counted in 16-bit words and not in bytes.
    // The first word of the list is the number of ids after it: 5, then the five ids.
    ASSERT_TRUE(reader.GetMediaSizeID(words, nullptr));
    std::vector<uint16_t> ids(words);
    ASSERT_TRUE(reader.GetMediaSizeID(words, ids.data()));
    EXPECT_EQ(ids, (std::vector<uint16_t>{5, 1, 2, 3, 101, 135}));
}

TEST(QLNDBReader, SizeIdListLeavesOutTheUserSizeKey)
{
    // The expected list is the same in both rounds, so key 19 must neither appear among the ids
    // nor be counted in the first word.
    for (bool withUserSize : {true, false}) {
        SCOPED_TRACE(withUserSize ? "keys 1, 19, 135" : "keys 1, 135");
        ModelDatabaseWriter db;
        db.pageSize(1, {1, 2, 3, 4});
        if (withUserSize)
            db.userSizes({{2, 1, 1, 9, 9}});
        db.pageSize(135, {1, 2, 3, 4});
        QLNDBReader reader;
        ASSERT_TRUE(reader.DecodeBinary(db.bytes()));
        uint32_t words = 0;
        // Three words are enough for the count and the two page-size keys. Were key 19 listed,
        // four would be needed.
        std::vector<uint16_t> ids(3);
        ASSERT_TRUE(reader.GetMediaSizeID(words, ids.data()));
        EXPECT_EQ(words, 3u);
        EXPECT_EQ(ids, (std::vector<uint16_t>{2, 1, 135}));
    }
}

TEST(QLNDBReader, CopiesOnlyTwoAndFourByteCapabilities)
{
    ModelDatabaseWriter db;
    db.capabilities.items.push_back({41, Bytes(8, 0x11)});
    QLNDBReader reader;
    ASSERT_TRUE(reader.DecodeBinary(db.bytes()));
    uint32_t size = 0;
    // A start value that the item cannot produce shows that the eight bytes of 0x11 are reported
    // by size but not copied.
    uint32_t value = 0xCAFE;
    bool found = false;
    ASSERT_TRUE(reader.GetType0Data(41, size, &value, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(value, 0xCAFEu);
}

TEST(QLNDBReader, KeysOfOtherWidthsKeepTheirFirstFourBytes)
{
    for (uint16_t keySize : {1, 3, 6, 40}) {
        SCOPED_TRACE(keySize);
        ModelDatabaseWriter db;
        db.keySize = keySize;
        db.pageSize(101, {3300, 4830, 2, 0});
        // Bytes 2 and 3 still belong to the compared value and have to be 0 for the key to equal
        // 101; from byte 4 on the filler is 0xAB. A key of one byte skips the loop.
        Bytes &key = db.pageSizes.back().key;
        for (size_t i = 2; i < key.size(); ++i)
            key[i] = i < 4 ? 0 : 0xAB; // bytes beyond the fourth must not matter
        QLNDBReader reader;
        ASSERT_TRUE(reader.DecodeBinary(db.bytes()));
        uint32_t record[4] = {};
        bool found = false;
        // 101 fits in one byte, so the same id is asked for at every key width.
        ASSERT_TRUE(reader.GetMediaSize(keySize == 1 ? 101 & 0xFF : 101, record, found));
        EXPECT_TRUE(found);
        EXPECT_EQ(record[1], 4830u);
    }
}

TEST(QLNDBReader, ShortItemsCountAsNotFound)
{
    // Each item below exists under the right key but is too short for its getter. The file as a
    // whole must still decode, and only the affected lookup comes back empty.
    ModelDatabaseWriter db;
    db.sizes.items.push_back({133, {3}});                      // default size of one byte
    db.pageSizes.push_back({{101, 0}, {101, {{100, Bytes(12, 1)}}}}); // record of three values
    db.capabilities.items.push_back({544, {0, 0, 2, 0, 7}});   // tray table with half an entry
    // After the two leading bytes and the source 2, the four margins would need eight bytes, but
    // only five are left.
    db.sizes.items.push_back({129, {0, 0, 2, 0, 1, 0, 2, 0, 3}}); // margins entry cut short
    ByteWriter user;
    // The count claims five entries, but the bytes hold only the one for source 2. That one must
    // still be found, while source 4 must not.
    user.u16(5).u16(2).u32(1).u32(1).u32(9).u32(9); // count 5, one whole entry
    db.pageSizes.push_back({{19, 0}, {19, {{1, user.take()}}}});

    QLNDBReader reader;
    ASSERT_TRUE(reader.DecodeBinary(db.bytes()));
    // Starting from true shows that the first query really writes false.
    bool found = true;
    uint16_t id = 0;
    ASSERT_TRUE(reader.GetDefaultSize(id, found));
    EXPECT_FALSE(found);
    uint32_t record[4];
    ASSERT_TRUE(reader.GetMediaSize(101, record, found));
    EXPECT_FALSE(found);
    uint16_t tray = 0;
    ASSERT_TRUE(reader.GetCPACTrayID(2, tray, found));
    EXPECT_FALSE(found);
    uint16_t margins[4];
    ASSERT_TRUE(reader.GetSizeMargin(2, margins, found));
    EXPECT_FALSE(found);
    uint32_t limits[4];
    ASSERT_TRUE(reader.GetMediaSizeUser(2, limits, found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(reader.GetMediaSizeUser(4, limits, found));
    EXPECT_FALSE(found);
}

TEST(QLNDBReader, RefusesStructuresThatLeaveTheFile)
{
    // Receives the file offset of each block, from which the cases below work out the fields they
    // patch.
    std::vector<size_t> blocks;
    const Bytes good = fixture::standardModelDatabase6400().bytes(&blocks);
    // Multi-byte fields are stored low byte first, so the patches write them in that order.
    const auto patched16 = [&](size_t at, uint16_t v) {
        Bytes b = good;
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
        return b;
    };
    const auto patched32 = [&](size_t at, uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // Each case changes one field of a good file. The first directory entry has its type at 66 and
    // its offset at 68. In a key block, six bytes of head and a two-byte key come before the first
    // list offset, hence blocks[1] + 6 + 2.
    const struct {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"block count beyond the directory", patched16(64, 200)},
        {"unknown block type", patched16(66, 4)},
        {"block offset past the end", patched32(68, static_cast<uint32_t>(good.size()))},
        {"item count beyond the list", patched16(blocks[0] + 2, 0x7FFF)},
        {"item size beyond the list", patched16(blocks[0] + 8, 0xFFFF)},
        {"key count beyond the file", patched16(blocks[1] + 2, 0xFFFF)},
        {"key size beyond the file", patched16(blocks[1] + 4, 0xFFF0)},
        {"list offset past the end", patched32(blocks[1] + 6 + 2, 0xFFFFFFF0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLNDBReader reader;
        EXPECT_FALSE(reader.DecodeBinary(c.bytes));
    }

    // Every file cut short is refused.
    for (size_t length = 0; length < good.size(); ++length) {
        // The longest cut drops a single byte, so the fixture has to end with a byte that some
        // structure needs.
        QLNDBReader reader;
        ASSERT_FALSE(reader.DecodeBinary(std::span(good).first(length))) << length;
    }
}

TEST(QLNDBReader, RefusesKeysThatMultiplyOneLargeList)
{
    // 65535 keys that all name one list of 60000 bytes would copy about 4 GB.
    ByteWriter w;
    w.bytes(header(1));
    // The directory entry is 2 + 4 + 10 = 16 bytes long and starts at 66, so its block begins at
    // 82.
    w.u16(2).u32(82).zeros(10);
    w.u16(0).u16(0xFFFF).u16(2);
    // Each key record is a two-byte key and a four-byte offset. The list therefore starts at 82 +
    // 6 + 65535 * 6 = 393298, counted from the start of the file.
    const uint32_t list = 82 + 6 + 0xFFFF * 6;
    for (uint32_t key = 0; key < 0xFFFF; ++key)
        w.u16(static_cast<uint16_t>(key)).u32(list);
    // One item with id 100 and 60000 bytes. Every offset and size here lies inside the file, so
    // bounds checks alone would let it through.
    w.u16(0).u16(1).u16(0).u16(100).u16(60000).zeros(60000);
    QLNDBReader reader;
    EXPECT_FALSE(reader.DecodeBinary(w.data()));
}
