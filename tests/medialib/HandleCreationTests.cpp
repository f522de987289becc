// The model list, handle creation and database versions over the standard folder and over
// folders with broken information files and data files.
#include "QuillonTestSupport.h"

#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace quillon::test;
namespace fixture = quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs model listing, block creation and version queries against real files in temporary folders.
// Tests on the fixture start from a complete standard folder and damage single files where they
// need a failure, while the others write small folders of their own. Listing and creation both
// work in two calls, one without a buffer to learn the size and one to fill it; listModels wraps
// the pair for listing and decodes the result. Blocks are checked through their header words, from
// which the tests work out where each section must lie.
class StandardFolder : public ::testing::Test
{
protected:
    void SetUp() override { fixture::writeStandardModelFolder(folder.path()); }
    TempFolder folder;
};

// The list starts with a 4-byte count, followed by one 4-byte offset per model, measured from the
// start of the list, and then the zero-terminated names. The status is that of the fill call, or
// of the size call if that failed.
std::vector<std::string> listModels(const std::string &folder, QLN_Status *status = nullptr, uint32_t *sizeOut = nullptr)
{
    uint32_t size = 0;
    QLN_Status result = QLN_EnumModels(folder.c_str(), nullptr, &size);
    // Taken before the result is looked at, because a call that is not QLN_OK can still report a
    // size: QLN_NO_MODELS gives 4, the bare count.
    if (sizeOut)
        *sizeOut = size;
    std::vector<std::string> names;
    if (result == QLN_OK) {
        Bytes list(size);
        result = QLN_EnumModels(folder.c_str(), list.data(), &size);
        uint32_t count = 0;
        std::memcpy(&count, list.data(), 4);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t offset = 0;
            // memcpy avoids reading a 32-bit number through a byte pointer.
            std::memcpy(&offset, list.data() + 4 + 4 * i, 4);
            names.emplace_back(reinterpret_cast<const char *>(list.data() + offset));
        }
    }
    if (status)
        *status = result;
    return names;
}

// index counts 4-byte words: word 0 is the header size and words 1 to 6 are the section sizes, so
// word n matches sectionSize[n - 1] of the handle.
uint32_t word(const Bytes &block, int index)
{
    uint32_t v;
    std::memcpy(&v, block.data() + 4 * index, 4);
    return v;
}

} // namespace

TEST_F(StandardFolder, ListsTheModelsOfTheInformationFilesInOrder)
{
    QLN_Status status = QLN_ERROR;
    uint32_t size = 0;
    EXPECT_EQ(listModels(folder.path(), &status, &size),
              (std::vector<std::string>{"zAV6400", "zAV8300", "zAV8400"}));
    EXPECT_EQ(status, QLN_OK);
    // 4 bytes of count, then for each of the three names 4 bytes of offset, 7 characters and a
    // terminator: 4 + 12 * 3 = 40.
    EXPECT_EQ(size, 4u + (5 + 7) * 3);
}

TEST_F(StandardFolder, FillCallsRefuseAShortBufferWithoutWriting)
{
    uint32_t size = 0;
    ASSERT_EQ(QLN_EnumModels(folder.path().c_str(), nullptr, &size), QLN_OK);
    Bytes list(size, 0xAB);
    // One byte short is the closest failing size. The call must put the needed size back into the
    // variable and leave the buffer's fill alone.
    uint32_t shortSize = size - 1;
    EXPECT_EQ(QLN_EnumModels(folder.path().c_str(), list.data(), &shortSize), QLN_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(shortSize, size);
    EXPECT_EQ(list, Bytes(size, 0xAB));

    ASSERT_EQ(QLN_Create("zAV6400", folder.path().c_str(), nullptr, &size, 0, nullptr, nullptr), QLN_OK);
    Bytes block(size, 0xCD);
    uint32_t blockSize = size - 1;
    EXPECT_EQ(QLN_Create("zAV6400", folder.path().c_str(), handleOf(block), &blockSize, 0, nullptr, nullptr),
              QLN_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(blockSize, size);
    EXPECT_EQ(block, Bytes(size, 0xCD));
}

TEST(QLN_EnumModels, ReadsEachFolderLayout)
{
    const std::string longLine(1023, 'x');
    // The expected size follows the list layout: one name of 7 characters needs 4 + 4 + 8 = 16
    // bytes, one of 4 needs 13, and two of 4 need 22. A format error gives size 0. A listed model
    // whose model database is missing is skipped without an error, and repeated names in QLN.inf
    // are kept.
    const struct {
        const char *name;
        // The row with a zero byte passes the length 22 explicitly, because a string built from
        // the literal alone would end at that byte.
        std::vector<std::pair<std::string, std::string>> files; // name, content
        QLN_Status status;
        std::vector<std::string> models;
        uint32_t size;
    } cases[] = {
        {"no information files", {{"other.txt", "x"}}, QLN_NO_MODELS, {}, 4},
        {"header with a TAB", {{"QLN.inf", "head\ter\n"}, {"m.db", "x"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"last line without LF", {{"QLN.inf", "head\nzAV1\ta.cip\t\tm.db"}, {"m.db", "x"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"line too long", {{"QLN.inf", "head\n" + longLine + "\n"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"empty model name", {{"QLN.inf", "head\n\ta.cip\t\tm.db\n"}, {"m.db", "x"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"no media database", {{"QLN.inf", "head\nzAV1\t\t\tm.db\n"}, {"m.db", "x"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"no model database", {{"QLN.inf", "head\nzAV1\ta.cip\t\t\n"}}, QLN_ERR_INFO_FORMAT, {}, 0},
        {"zero byte in a line", {{"QLN.inf", std::string("head\nzAV1\ta.c\0p\t\tm.db\n", 22)}, {"m.db", "x"}},
         QLN_ERR_INFO_FORMAT, {}, 0},
        {"empty QLN.inf and a per-model file", {{"QLN.inf", ""}, {"QLN_8400.inf", "h\n"}}, QLN_OK, {"zAV8400"}, 16},
        {"model database missing", {{"QLN.inf", "head\r\nzAV1\ta.cip\t\tm.db\r\nzAV2\ta.cip\t\tn.db\r\n"}, {"n.db", "x"}},
         QLN_OK, {"zAV2"}, 13},
        {"per-model file in other case", {{"QLN.inf", "head\nzAV6400\ta.cip\t\tm.db\n"}, {"m.db", "x"}, {"qln_6400.INF", "h\n"}},
         QLN_OK, {"zAV6400"}, 16},
        {"duplicates in QLN.inf", {{"QLN.inf", "h\nzAV1\ta\t\tm.db\nzAV1\tb\t\tm.db\n"}, {"m.db", "x"}},
         QLN_OK, {"zAV1", "zAV1"}, 22},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row keeps files of earlier rows out of the listing.
        TempFolder folder;
        for (const auto &[name, content] : c.files)
            fixture::writeTextFile(folder.file(name), content);
        QLN_Status status = QLN_ERROR;
        uint32_t size = 99;
        EXPECT_EQ(listModels(folder.path(), &status, &size), c.models);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(size, c.size);
    }
}

TEST(QLN_EnumModels, RefusesMissingArgumentsAndOverlongFolders)
{
    uint32_t size = 0;
    EXPECT_EQ(QLN_EnumModels(nullptr, nullptr, &size), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_EnumModels("/tmp", nullptr, nullptr), QLN_ERR_NULL_ARGUMENT);
    // The length is refused before the folder's existence can matter, with a status of its own.
    EXPECT_EQ(QLN_EnumModels(std::string(1001, 'a').c_str(), nullptr, &size), QLN_ERR_OUT_OF_RANGE);
}

TEST_F(StandardFolder, CreatesBlocksWithTheirSectionsInOrder)
{
    Bytes block = createBlock(folder.path(), "zAV6400");
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(word(block, 0), 28u);
    // The header and all six sections must account for every byte of the block; 64 bits keep the
    // sum from wrapping.
    uint64_t total = 28;
    for (int i = 1; i <= 6; ++i)
        total += word(block, i);
    EXPECT_EQ(total, block.size());
    EXPECT_EQ(word(block, 6), 0u);

    // The model database is copied byte for byte; the CPCA tables wait for QLN_Init.
    const Bytes modelDb = fixture::standardModelDatabase6400().bytes();
    // Fatal on a mismatch, because the comparison below reads modelDb.size() bytes from the block.
    ASSERT_EQ(word(block, 3), modelDb.size());
    // The model database follows the header and both media databases.
    const size_t modelAt = 28 + word(block, 1) + word(block, 2);
    EXPECT_TRUE(std::equal(modelDb.begin(), modelDb.end(), block.begin() + static_cast<std::ptrdiff_t>(modelAt)));
    EXPECT_EQ(getDB_2(handleOf(block), QLN_SECTION_MODEL_DB), block.data() + modelAt);
    EXPECT_EQ(getDB(handleOf(block), 3), nullptr);
    // Six media are visible in the file (one is hidden there), three after the merge.
    EXPECT_EQ(word(block, 4), 6u * QLN_CPCA_ENTRY_SIZE);
    EXPECT_EQ(word(block, 5), 3u * QLN_CPCA_ENTRY_SIZE);

    // Without a second media database the model database follows the first directly.
    Bytes single = createBlock(folder.path(), "zAV8300");
    ASSERT_FALSE(single.empty());
    EXPECT_EQ(word(single, 2), 0u);
    EXPECT_EQ(word(single, 5), 0u);
    EXPECT_EQ(getDB(handleOf(single), 2), nullptr);
    EXPECT_EQ(getDB_2(handleOf(single), QLN_SECTION_CPCA_TABLE2), nullptr);
    EXPECT_EQ(getDB_2(handleOf(single), QLN_SECTION_MODEL_DB), single.data() + 28 + word(single, 1));
    // An unknown section number gives null.
    EXPECT_EQ(getDB_2(handleOf(single), 77), nullptr);
}

TEST_F(StandardFolder, ReportsTheFileBehindAFailure)
{
    // Each change affects one model: zAV6400 loses its second media database, while zAV8300 keeps
    // a file that holds nothing but zeros. The first must be reported as missing and the second as
    // having no data.
    std::filesystem::remove(folder.file(fixture::standard::kCip6400b));
    fixture::writeFile(folder.file(fixture::standard::kCip8300), Bytes(300, 0));
    const struct {
        const char *name;
        const char *model;
        // When no information file is found, the text names both places tried, the per-model file
        // first and then QLN.inf.
        std::string folder;
        QLN_Status status;
        std::string text;
    } cases[] = {
        {"model not listed", "zAV9999", folder.path(), QLN_ERR_MODEL_NOT_LISTED, ""},
        {"media database missing", "zAV6400", folder.path(), QLN_ERR_FILE_MISSING,
         folder.file(fixture::standard::kCip6400b)},
        {"media database without data", "zAV8300", folder.path(), QLN_ERR_NO_MEDIA_DATA,
         folder.file(fixture::standard::kCip8300)},
        {"no information file", "zAV6400", folder.file("nowhere"), QLN_ERR_NO_INFO_FILE,
         folder.file("nowhere") + "/QLN_6400.inf or " + folder.file("nowhere") + "/QLN.inf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // length goes in as the buffer's capacity and comes back as the full length with
        // terminator, even if the text was cut. A failure without a file name gives 0.
        for (uint32_t capacity : {256u, 16u, 0u}) {
            char text[300];
            // The buffer is larger than the largest capacity, so text[capacity] is always a guard
            // byte inside it.
            std::memset(text, 'x', sizeof text);
            uint32_t length = capacity;
            uint32_t size = 0;
            EXPECT_EQ(QLN_Create(c.model, c.folder.c_str(), nullptr, &size, 0, text, &length), c.status);
            EXPECT_EQ(length, c.text.empty() ? 0 : c.text.size() + 1);
            if (capacity == 0) {
                EXPECT_EQ(text[0], 'x');
                // With no capacity nothing may be written, and capacity - 1 below would wrap
                // around to a huge number.
                continue;
            }
            // A capacity of 16 leaves room for 15 characters and the terminator.
            const size_t copied = std::min<size_t>(c.text.size(), capacity - 1);
            EXPECT_EQ(std::string(text, copied), c.text.substr(0, copied));
            EXPECT_EQ(text[copied], '\0');
            EXPECT_EQ(text[capacity], 'x');
        }
    }
}

TEST_F(StandardFolder, RefusesWhatItCannotRead)
{
    // A model database that cannot be read fails the creation.
    std::filesystem::remove(folder.file(fixture::standard::kModelDb8300));
    // A folder in place of the file exists but cannot be read as one, so the failure is QLN_ERROR
    // and not a missing file.
    std::filesystem::create_directory(folder.file(fixture::standard::kModelDb8300));
    QLN_Status status = QLN_OK;
    EXPECT_TRUE(createBlock(folder.path(), "zAV8300", &status).empty());
    EXPECT_EQ(status, QLN_ERROR);

    uint32_t size = 0;
    EXPECT_EQ(QLN_Create(nullptr, folder.path().c_str(), nullptr, &size, 0, nullptr, nullptr), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_Create("zAV6400", nullptr, nullptr, &size, 0, nullptr, nullptr), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_Create("zAV6400", folder.path().c_str(), nullptr, nullptr, 0, nullptr, nullptr), QLN_ERR_NULL_ARGUMENT);
    // Short model names name the per-model file "QLN_.inf".
    EXPECT_EQ(QLN_Create("zA", folder.path().c_str(), nullptr, &size, 0, nullptr, nullptr), QLN_ERR_MODEL_NOT_LISTED);
}

TEST(QLN_Create, RefusesPathsThatDoNotFitInsteadOfCuttingThem)
{
    TempFolder folder;
    const std::string longName(999, 'd');
    // The line has 1011 bytes, 12 before the name and 999 in it, so it stays below the line length
    // refused by the listing test; the path built from it is what does not fit.
    fixture::writeTextFile(folder.file("QLN.inf"), "head\nzAV1\ta.cip\t\t" + longName + "\n");
    uint32_t size = 0;
    EXPECT_EQ(QLN_Create("zAV1", folder.path().c_str(), nullptr, &size, 0, nullptr, nullptr), QLN_ERR_OUT_OF_RANGE);
    EXPECT_EQ(QLN_Create(std::string(1000, 'z').c_str(), folder.path().c_str(), nullptr, &size, 0, nullptr, nullptr),
              QLN_ERR_OUT_OF_RANGE);
    // Repeated slashes still name the same folder to the system, so only the length can cause the
    // refusal.
    EXPECT_EQ(QLN_Create("zAV1", (folder.path() + std::string(1001, '/')).c_str(), nullptr, &size, 0, nullptr, nullptr),
              QLN_ERR_OUT_OF_RANGE);
}

TEST_F(StandardFolder, ReportsTheDatabaseVersions)
{
    uint32_t model = 0, media2 = 0, media1 = 0;
    // The outputs come in the order model database, second media database, first media database.
    ASSERT_EQ(QLN_GetDBVersion("zAV6400", folder.path().c_str(), &model, &media2, &media1), QLN_OK);
    EXPECT_EQ(model, 0x0102u);
    EXPECT_EQ(media2, 0x0300u);
    EXPECT_EQ(media1, 0x0301u);

    ASSERT_EQ(QLN_GetDBVersion("zAV8300", folder.path().c_str(), &model, &media2, &media1), QLN_OK);
    EXPECT_EQ(model, 0x0101u);
    // A model without a second media database reports all bits set, which keeps it apart from any
    // real version such as 0x0300.
    EXPECT_EQ(media2, 0xFFFFFFFFu);
    EXPECT_EQ(media1, 0x0301u);

    EXPECT_EQ(QLN_GetDBVersion("zAV9999", folder.path().c_str(), &model, &media2, &media1), QLN_ERR_MODEL_NOT_LISTED);
    EXPECT_EQ(QLN_GetDBVersion("zAV6400", folder.path().c_str(), nullptr, &media2, &media1), QLN_ERR_NULL_ARGUMENT);
    // The file exists and the model stays listed, but its content is not usable as a model
    // database, so the query fails with QLN_ERROR.
    fixture::writeFile(folder.file(fixture::standard::kModelDb6400), Bytes(63, 0));
    EXPECT_EQ(QLN_GetDBVersion("zAV6400", folder.path().c_str(), &model, &media2, &media1), QLN_ERROR);
}
