// The vazo3 queries on media data: member access, filters, tables read from the database files
// (plain, LZ-packed, in user blocks) and ICC profile lists, and damaged tables.
#include "QuillonTestSupport.h"

#include "ClipWriter.h"
#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quillon::test;
using namespace quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Asks for the size, then fills a buffer of that size. The result is empty if the file gives no
// data or if the second call does not return the same size, so callers need to test only for
// empty.
Bytes build(const std::string &cip)
{
    Bytes data(vazo3GetMediaData(cip.c_str(), nullptr, 0));
    if (data.empty() || vazo3GetMediaData(cip.c_str(), data.data(), static_cast<uint32_t>(data.size())) != data.size())
        return {};
    return data;
}

// Media data of a CIP-only database with the given media.
Bytes mediaDataOf(const TempFolder &folder, std::vector<Medium> media)
{
    // Only the media are replaced; the rest is the standard 8300 content. Each call in the same
    // folder overwrites filter.cip, and the filter tests then work on the returned data in memory.
    ClipContent content = standardMediaDatabase8300();
    content.media = std::move(media);
    const std::string cip = folder.file("filter.cip");
    writeFile(cip, ClipWriter::cip(standardHeader("3.1"), content));
    return build(cip);
}

// The number is used twice for the standard medium, so two media made with the same number are
// duplicates that differ only in ink system and hint.
Medium inkMedium(uint16_t number, uint32_t inkSystem, uint32_t hint = 0)
{
    Medium m = standardMedium(number, 1, number, "m");
    m.inkSystem = inkSystem;
    m.hint = hint;
    return m;
}

// Walks the positions from 1 until the read fails. Hidden media are still readable by position, so
// the flags line up with the order in which the media were written.
std::vector<uint8_t> hideFlags(const Bytes &data)
{
    std::vector<uint8_t> flags;
    uint8_t hide = 0;
    for (uint16_t position = 1; vazo3Get_MediumMember(data.data(), position, 2, &hide, nullptr, nullptr); ++position)
        flags.push_back(hide);
    return flags;
}

// Works for the queries that share this signature. An empty result means that the query refused,
// or that the second call returned another size than the first; status, if given, receives the
// second call's return value.
template<typename Query>
Bytes table(Query query, const Bytes &data, uint16_t number, const VAZO3_QUALITY *quality, uint32_t *status = nullptr)
{
    const uint32_t length = query(data.data(), number, quality, nullptr, 0);
    Bytes out(length);
    // A size of 0 is a refusal, so there is nothing to fetch.
    const uint32_t filled = length ? query(data.data(), number, quality, out.data(), length) : 0;
    if (status)
        *status = filled;
    return filled == length ? out : Bytes{};
}

// The queries read tables from the files while a test runs, so the folder has to last as long as
// the media data. Each test gets its own folder and freshly built data.
class StandardMedia : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeStandardModelFolder(folder.path());
        db1 = build(folder.file(standard::kCip6400a));
        db2 = build(folder.file(standard::kCip6400b));
        // A fatal failure in SetUp keeps the test body from running on empty data.
        ASSERT_FALSE(db1.empty());
        ASSERT_FALSE(db2.empty());
    }
    TempFolder folder;
    Bytes db1;
    Bytes db2;
};

} // namespace

// Among media with the same number one stays visible: the first with the wanted ink system or, if
// none has it, the first of them all.
TEST(Vazo3Filters, KeepOneMediumPerNumberByInkSystem)
{
    TempFolder folder;
    // Wanted is system 2. With 1, 2, 2 the second medium stays and the later match is hidden as a
    // duplicate. With 1, 3 nothing matches, so the first stays. With 2, 1 the first is already the
    // match.
    const struct {
        const char *name;
        std::vector<uint32_t> inkSystems;
        std::vector<uint8_t> hidden;
    } cases[] = {
        {"A, B, B wanted B", {1, 2, 2}, {1, 0, 1}},
        {"A, C wanted B", {1, 3}, {0, 1}},
        {"B, A wanted B", {2, 1}, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Medium> media;
        for (uint32_t system : c.inkSystems)
            media.push_back(inkMedium(7, system));
        // Fresh data for each case, so that flags set by the case before cannot affect it.
        Bytes data = mediaDataOf(folder, media);
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(vazo3FilterInkSystem(data.data(), 2, 2), 1);
        EXPECT_EQ(hideFlags(data), c.hidden);
    }

    // Each number occurs once here. With third argument 1 there is no falling back: medium 2 is
    // hidden although no other medium has its number. The result 2 is the count of media left
    // visible.
    Bytes data = mediaDataOf(folder, {inkMedium(1, 1), inkMedium(2, 2), inkMedium(3, 1)});
    EXPECT_EQ(vazo3FilterInkSystem(data.data(), 1, 1), 2);
    EXPECT_EQ(hideFlags(data), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(vazo3FilterInkSystem(data.data(), 1, 3), 0);
}

// The hint is tested as a bit, so 16 | 1 counts as having 16. Mode 1 hides the media with the bit
// and leaves one; mode 2 hides those without it and leaves two.
TEST(Vazo3Filters, RerunTheMediumHintFilterInEitherMode)
{
    TempFolder folder;
    Bytes data = mediaDataOf(folder, {inkMedium(1, 1, 16), inkMedium(2, 1, 0), inkMedium(3, 1, 16 | 1)});
    EXPECT_EQ(vazo3FilterMediumHint(data.data(), 16, 1), 1);
    EXPECT_EQ(vazo3MediumCount(data.data()), 1);
    uint32_t hiddenBy = 0;
    // Member 10 is read from a medium that is now hidden, and holds the hint that hid it.
    ASSERT_TRUE(vazo3Get_MediumMember(data.data(), 1, 10, nullptr, nullptr, &hiddenBy));
    EXPECT_EQ(hiddenBy, 16u);
    // Each run starts over: media 1 and 3, hidden by the first run, are visible again, and only
    // medium 2 is hidden. This filter marks with 2, where the ink system filter marks with 1.
    EXPECT_EQ(vazo3FilterMediumHint(data.data(), 16, 2), 2);
    EXPECT_EQ(hideFlags(data), (std::vector<uint8_t>{0, 2, 0}));
    // An unknown mode returns 0 but still lifts the earlier hiding, so all three media count
    // again.
    EXPECT_EQ(vazo3FilterMediumHint(data.data(), 16, 5), 0);
    EXPECT_EQ(vazo3MediumCount(data.data()), 3);
}

// The array has 20 entries and its size is not passed, so the limit of 20 is what keeps the 25
// systems from running past its end.
TEST(Vazo3Filters, ListAtMostTwentyInkSystems)
{
    TempFolder folder;
    std::vector<Medium> media;
    for (uint16_t i = 0; i < 25; ++i)
        media.push_back(inkMedium(i, i));
    Bytes data = mediaDataOf(folder, media);
    uint32_t systems[20] = {};
    EXPECT_EQ(vazo3SupportedInkSystem(data.data(), systems), 20);
    EXPECT_EQ(systems[0], 0u); // 0 is an ink system like any other
    // Had system 0 been skipped, the last entry would be 20. The array starts as zeros, so this
    // line and the count prove more than the first entry does.
    EXPECT_EQ(systems[19], 19u);
}

// A current mode that matches no block matters only when there are several blocks; a single block
// is used whatever the current mode says.
TEST(Vazo3Filters, FindNoOptimizeBlockWhenTheCurrentModeNamesNone)
{
    TempFolder folder;
    Medium one = standardMedium(1, 1, 1, "one block");
    one.currentOptimizeMode = 9;
    Medium two = standardMedium(2, 1, 2, "two blocks");
    two.optimizeBlocks.push_back(two.optimizeBlocks[0]);
    // The second block starts as a copy of the first, then gets its own identifier and supports
    // print mode 4 only, so the results tell which block was used.
    two.optimizeBlocks[1].identifier = 1;
    two.optimizeBlocks[1].printModes = 4;
    two.currentOptimizeMode = 9;
    Bytes data = mediaDataOf(folder, {one, two});
    // Print modes are bits: the single block offers 1 and 2, together 3, although the current mode
    // 9 names no block.
    EXPECT_EQ(vazo3SupportedPrintMethod(data.data(), 1), 1 | 2);
    EXPECT_EQ(vazo3SupportedPrintMethod(data.data(), 2), 0);
    EXPECT_EQ(vazo3FilterOptimizeMode(data.data(), 2, 1), 0); // supports only mode 4
    // Setting member 42 to 1 selects the block with identifier 1, and the medium's print methods
    // change from 0 to 4.
    ASSERT_TRUE(vazo3Put_MediumMember(data.data(), 2, 42, 0, 0, 1));
    EXPECT_EQ(vazo3SupportedPrintMethod(data.data(), 2), 4);
    uint16_t p1 = 0, p2 = 0, p3 = 0;
    EXPECT_EQ(vazo3OptimizeModeDefParam(data.data(), 2, 4, &p1, &p2, &p3), 1);
    EXPECT_EQ(p3, 12);
}

TEST_F(StandardMedia, ReadsMembersByPositionAndNumber)
{
    const uint8_t *md = db1.data();
    EXPECT_EQ(vazo3Get_UserMediaCount(md), 1u);
    EXPECT_EQ(vazo3Convert_Index(md, 2), 2);
    // The index counts visible media only, while the result is a position among all of them: the
    // third visible medium is at position 4. A result of 0 means there is no such medium.
    EXPECT_EQ(vazo3Convert_Index(md, 3), 4); // position 3 is hidden in the file
    EXPECT_EQ(vazo3Convert_Index(md, 7), 0);

    char text[64];
    // For the name member the 16-bit argument is an input, the language index. Index 1 is accepted
    // and 20 is refused.
    uint16_t language = 1;
    ASSERT_TRUE(vazo3Get_MediumMember(md, 1, 46, reinterpret_cast<uint8_t *>(text), &language, nullptr));
    EXPECT_STREQ(text, "Plain Paper");
    language = 20;
    EXPECT_FALSE(vazo3Get_MediumMember(md, 1, 46, reinterpret_cast<uint8_t *>(text), &language, nullptr));
    uint16_t value16 = 0;
    EXPECT_FALSE(vazo3Get_MediumMember(md, 1, 12, nullptr, &value16, nullptr)); // not a member
    EXPECT_FALSE(vazo3Get_MediumMember(md, 8, 0, nullptr, &value16, nullptr));
    ASSERT_TRUE(vazo3Get_OptimizeMember(md, 1, 14, &value16, nullptr));
    EXPECT_EQ(value16, 10);
    uint32_t value32 = 0;
    ASSERT_TRUE(vazo3Get_ResolutionMember(md, 1, 1, 2, 34, nullptr, &value32));
    EXPECT_EQ(value32, 0x34u);
    EXPECT_FALSE(vazo3Get_ResolutionMember(md, 1, 1, 4, 34, nullptr, &value32)); // resolution 4 not offered
    const VAZO3_QUALITY quality{1, 2, 1};
    ASSERT_TRUE(vazo3Get_HalftoneMember(md, 1, &quality, 14, &value16));
    EXPECT_EQ(value16, 2);
    // Halftones are bits as well: print mode 1 at resolution 2 offers 1 and 16, together 17.
    EXPECT_EQ(vazo3Get_SupportedHalftone(md, 1, 1, 2), 1 | 16);

    EXPECT_EQ(vazo3PaperSource(md, 1, 1), 2 | 4 | 16 | 512);
    EXPECT_EQ(vazo3PaperSource(md, 1, 2), 0);
    EXPECT_EQ(vazo3DefaultGamma(md, 1), 0x0122);
    EXPECT_EQ(vazo3DataCompression(md, 1, 1, 1), 1);
    EXPECT_EQ(vazo3CSC2ColorNum(md, 1, 2, &quality), 8);
    ASSERT_TRUE(vazo3MonoHint(md, 1, &quality, &value32));
    EXPECT_EQ(value32, 0x54u);
    // The two languages get different answers, all bits set and 0, so a test for zero alone does
    // not cover both.
    EXPECT_EQ(vazo3MediumString(md, 1, "ZH", text), 0xFFFFFFFFu);
    EXPECT_EQ(vazo3MediumString(md, 1, "IT", text), 0u);

    uint8_t record[36];
    // The filler shows which bytes of the record the call leaves untouched.
    std::memset(record, 0xEE, sizeof record);
    ASSERT_TRUE(vazo3GetHeaderPartDirect(folder.file(standard::kCip6400a).c_str(), record));
    EXPECT_EQ(record[9], 0xEE); // the gaps keep their contents
    // The four letters have no terminating zero, so the string is made with an explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(record), 4), "clip");
    // A MED file begins with its preamble, not with a clip block.
    EXPECT_FALSE(vazo3GetHeaderPartDirect(folder.file(standard::kMed6400a).c_str(), record));
    // The same record is now filled from the media data in memory instead of from the file.
    ASSERT_TRUE(vazo3GetHeaderPart(md, record));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(record + 10), 2), "3.");
    // The group id takes the last two bytes of the 36-byte record, at offsets 34 and 35.
    EXPECT_EQ(vazo3Get_16bitValue(record + 34), standard::kGroupId6400);
    uint32_t flag = 0;
    ASSERT_TRUE(vazo3ImageprocFlag(md, &flag));
    EXPECT_EQ(flag, standard::kImageprocFlag6400);
    EXPECT_FALSE(vazo3ImageprocFlag(db2.data(), &flag));
}

// Format and medium decide the file. In format 3.1 a medium's tables come from the MED file, and a
// user medium's from its user block. In 3.0 the CIP file serves ordinary media and the MED file
// the user media.
TEST_F(StandardMedia, ReadsTablesFromTheFileThatHoldsThem)
{
    const ClipContent med = standardMediaDatabase6400a();
    const ClipContent user = standardUserBlock6400a().content;
    const ClipContent cip30 = standardMediaDatabase6400bCip();
    const ClipContent user30 = standardUserBlock6400b().content;
    const VAZO3_QUALITY q11{1, 1, 1};
    // The third number is the halftone. With 16 the medium has dither parameters but no error
    // diffusion table, and with 1 it has an error diffusion table.
    const VAZO3_QUALITY q12{1, 2, 16};
    // The tables are read while the array is built. An empty expected table stands for a refusal,
    // as for the hidden medium or the user medium without index data.
    const struct {
        const char *name;
        Bytes actual;
        Bytes expected;
    } cases[] = {
        {"CSC2, packed", table(vazo3TableCSC2, db1, 1, &q11), med.tables.at(4)[0].data},
        {"CSC2 of another resolution, plain", table(vazo3TableCSC2, db1, 1, &q12), med.tables.at(4)[1].data},
        {"CSC1", table(vazo3TableCSC1, db1, 1, &q11), med.tables.at(3)[0].data},
        {"output gamma, packed", table(vazo3TableOutputGamma, db1, 1, &q11), med.tables.at(5)[0].data},
        {"index data", table(vazo3TableIndexData, db1, 1, &q11), med.tables.at(6)[0].data},
        {"head rank", table(vazo3TableHeadRank, db1, 1, &q11), med.tables.at(12)[0].data},
        {"HS", table(vazo3TableHS, db1, 1, &q11), med.tables.at(7)[0].data},
        {"resolution conversion", table(vazo3ResolutionConv, db1, 1, &q11), med.tables.at(8)[0].data},
        {"error diffusion", table(vazo3EDTable, db1, 1, &q11), med.tables.at(9)[0].data},
        {"error diffusion for dither", table(vazo3EDTable, db1, 1, &q12), {}},
        {"dither parameters", table(vazo3DitherParam, db1, 1, &q12), med.tables.at(10)[0].data},
        {"user medium, its user block", table(vazo3TableCSC2, db1, 100, &q11), user.tables.at(4)[0].data},
        {"user medium without such a table", table(vazo3TableIndexData, db1, 100, &q11), {}},
        {"3.0, the CIP file", table(vazo3TableCSC2, db2, 1, &q11), cip30.tables.at(4)[0].data},
        {"3.0 user medium, the MED file", table(vazo3TableCSC2, db2, 200, &q11), user30.tables.at(4)[0].data},
        {"hidden medium", table(vazo3TableCSC2, db1, 3, &q11), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }

    const VAZO3_QUALITY mode8{8, 1, 1};
    // Print mode 8 and a missing quality both give 0, the only sign of failure these queries have.
    EXPECT_EQ(vazo3TableHS(db1.data(), 1, &mode8, nullptr, 0), 0u);
    EXPECT_EQ(vazo3TableHS(db1.data(), 1, nullptr, nullptr, 0), 0u);
    // This query and the input gamma below take no quality, so the table helper does not fit them.
    // If the size were 0, the ASSERT would still pass, and the comparison with the stored table
    // would catch it.
    Bytes photoGray(vazo3PhotoGray(db1.data(), 1, nullptr, 0));
    ASSERT_EQ(vazo3PhotoGray(db1.data(), 1, photoGray.data(), static_cast<uint32_t>(photoGray.size())), photoGray.size());
    EXPECT_EQ(photoGray, med.tables.at(11)[0].data);
    // Format "3.1" reads the input gamma from the MED file, not the CIP file beside it.
    Bytes gamma(vazo3InputGamma(db1.data(), nullptr, 0));
    ASSERT_EQ(vazo3InputGamma(db1.data(), gamma.data(), static_cast<uint32_t>(gamma.size())), gamma.size());
    EXPECT_EQ(gamma, med.tables.at(14)[0].data);

    Bytes small(10, 0xAB);
    // A buffer that is too small gives 0 and stays untouched. The needed size is not reported, so
    // a caller has to ask for it separately.
    EXPECT_EQ(vazo3TableCSC2(db1.data(), 1, &q11, small.data(), 10), 0u);
    EXPECT_EQ(small, Bytes(10, 0xAB));
}

// One call delivers three values: the first number as its result, the second through a pointer and
// the file name into a buffer.
TEST_F(StandardMedia, ReadsIccProfileEntries)
{
    // The rows refer to the fixture's media data instead of copying it, which works because the
    // fixture outlives the test body.
    const struct {
        const char *name;
        const Bytes &data;
        uint16_t medium;
        VAZO3_QUALITY quality;
        bool input;
        uint32_t first;
        uint32_t second;
        const char *file;
    } cases[] = {
        {"input", db1, 1, {1, 1, 1}, true, 1, 0x10, "InputRGB.icc"},
        {"output, second entry", db1, 1, {1, 2, 1}, false, 8, 0x21, "Out6400_Photo.icc"},
        {"user medium", db1, 100, {1, 1, 1}, false, 3, 0x31, "UserOut.icc"},
        {"3.0 entry", db2, 1, {1, 1, 1}, false, 5, 0x50, "OUT30.ICC"},
        {"entry beyond the list", db2, 1, {1, 2, 1}, false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs are reset for each row, so a value from the row before cannot pass for a
        // result. For the entry beyond the list they must still be 0 and empty after the call.
        uint32_t second = 0;
        char file[65] = "";
        const uint32_t first = c.input ? vazo3InputICC(c.data.data(), c.medium, &c.quality, &second, file)
                                       : vazo3OutputICC(c.data.data(), c.medium, &c.quality, &second, file);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_STREQ(file, c.file);
    }
}

// The cases change a few bytes of a good file inside block 4, or in the entry that leads to it,
// and expect the query to return 0 each time.
TEST(Vazo3Tables, RefuseDamagedTables)
{
    TempFolder folder;
    const std::string cip = folder.file("tables.cip");
    ClipContent content = standardMediaDatabase8300();
    // Table 1 is packed and table 2 is plain. Reaching table 2 means stepping over the head of
    // table 1, which one of the cases damages.
    content.tables[4] = {{tableBytes(1, 100), true}, {tableBytes(2, 50), false}};
    std::vector<size_t> blocks;
    // Called only for the offsets of the blocks; the bytes it returns are not used.
    ClipWriter::controlAndData(content, "3.1", &blocks);
    const Bytes good = ClipWriter::cip(standardHeader("3.1"), content);
    // 32 skips the file header, blocks[3] is block 4 counted from zero, and 4 more bytes lead to
    // the first table head.
    const size_t first = 32 + blocks[3] + 4; // head of table 1 of block 4
    // Starts from the good file each time, so damage does not add up. The bytes are overwritten in
    // place and must fit within the file.
    const auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const VAZO3_QUALITY table1{1, 1, 1};
    const VAZO3_QUALITY table2{1, 2, 1};
    // A head is a little-endian word whose top bit marks a packed table: 5, 0, 0, 0x80 is a packed
    // table of stored length 5. The unpacked length follows at offset 4, and the stream is damaged
    // from offset 10. In the last case the count of block 4 becomes 1, so table 2 no longer
    // exists.
    const struct {
        const char *name;
        Bytes bytes;
        VAZO3_QUALITY quality;
    } cases[] = {
        {"packed, stored length below 6", patched(first, {5, 0, 0, 0x80}), table1},
        {"stored length past the block", patched(first, {0xFF, 0xFF, 0, 0x80}), table1},
        {"unpacked length beyond the cap", patched(first + 4, {0xFF, 0xFF, 0xFF, 0x7F}), table1},
        {"LZ stream refers before the start", patched(first + 10, {0x00, 0x00, 0x05}), table1},
        {"next head past the block", patched(first, {0xF0, 0x00, 0, 0}), table2},
        {"table number beyond the count", patched(32 + 8 * 3, {1, 0}), table2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(cip, c.bytes);
        const Bytes data = build(cip);
        // Building still succeeds: damage inside a table is noticed only when that table is asked
        // for.
        ASSERT_FALSE(data.empty());
        // Much larger than either table, 100 and 50 bytes, so a result of 0 cannot come from a
        // short buffer.
        Bytes out(4096);
        EXPECT_EQ(vazo3TableCSC2(data.data(), 1, &c.quality, out.data(), static_cast<uint32_t>(out.size())), 0u);
    }
    writeFile(cip, patched(first, {0, 0, 0, 0}));
    // The temporary media data lives until the end of the full expression, so its pointer is valid
    // throughout the call.
    EXPECT_EQ(vazo3TableCSC2(build(cip).data(), 1, &table1, nullptr, 0), 0u); // a table of length 0
}
