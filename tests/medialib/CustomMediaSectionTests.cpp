// The custom-media section of a handle block: QLN_Create with the custom-media switch reads the
// user's information file for the model, classifies its custom media against each media
// database, and writes one media log per database beside it.
#include "QuillonTestSupport.h"

#include "CustomMediaInfoWriter.h"
#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace quillon::test;
namespace fixture = quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Creates handle blocks with the custom-media switch on and checks both results, the records in
// the block and the logs in the user's folder. The fixture fills a model folder and points
// XDG_DATA_HOME at a temporary library, so the code under test finds its information file there. A
// test calls writeInfo before it creates a block, because creation is what reads the file;
// afterwards record copies entries out of the block and logs lists what was written beside the
// information file. For a model with two media databases the media are classified once for each,
// and the block keeps the last result.
class CustomMediaSection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture::writeStandardModelFolder(models.path());
        // Logs are written only if this folder already exists, as the last test shows, and
        // writeInfo needs it as well.
        std::filesystem::create_directories(infoFolder);
    }

    // model is the digits alone, such as "8400" for zAV8400, because the information file is named
    // that way.
    void writeInfo(const std::string &model, const fixture::CustomMediaInfo &info)
    {
        fixture::writeTextFile(infoFolder + "/QLNCMED_" + model + ".inf", fixture::CustomMediaInfoWriter::text(info));
    }

    // Copies one record out of the block; index must be below the number of custom media, since it
    // is not checked here. A missing section fails the test and yields a zeroed record.
    CMedInfCustomMedia record(Bytes &block, uint32_t index)
    {
        const auto *section = static_cast<const uint8_t *>(getDB_2(handleOf(block), QLN_SECTION_CUSTOM_MEDIA));
        CMedInfCustomMedia r{};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(section, nullptr);
        if (section)
            std::memcpy(&r, section + sizeof r * index, sizeof r);
        return r;
    }

    std::vector<std::string> logs() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(infoFolder)) {
            // The information file lies in the same folder and must not be counted.
            if (entry.path().extension() == ".log")
                names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted to compare with fixed
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder models;
    TempFolder library;
    // Members are initialised in the order declared, so library must stand above this and
    // infoFolder, which both use its path.
    ScopedEnvironment data{"XDG_DATA_HOME", library.path()};
    const std::string infoFolder = fixture::CustomMediaInfoWriter::folderBelow(library.path());
};

// Of these numbers the model's media database has 0101 and 0202 but not 0998 or 0999. The three
// custom entries therefore get kinds 0, 1 and 2 in this order, and two of them are valid.
const fixture::CustomMediaInfo kInfo8400 = [] {
    fixture::CustomMediaInfo info;
    info.media = {
        {"FF10", "Fine Glossy", "Fein", "DE", "0202", "0"},  // Glossy is in the database
        {"0101", "Plain", "", "EN", "0101", "0"},           // not custom
        {"FF11", "Odd Paper", "", "EN", "0999", "0101"},     // its alternative is
        {"FF12", "Lost Paper", "", "EN", "0999", "0998"},    // neither
    };
    return info;
}();

} // namespace

TEST_F(CustomMediaSection, CopiesTheCustomMediaIntoTheBlock)
{
    writeInfo("8400", kInfo8400);
    QLN_Status status = QLN_ERROR;
    Bytes block = createBlock(models.path(), fixture::standard::kModel8400, &status, 1);
    ASSERT_EQ(status, QLN_OK);
    DEF_QLN_HANDLE *handle = handleOf(block);
    // Each record takes 144 bytes, and all three custom media are copied, including the one that
    // matches nothing.
    EXPECT_EQ(handle->sectionSize[5], 3u * 144);
    // The 28 bytes are the header. Sections 1 and 4, for a second media database, are not in the
    // sum, so it holds only if they are empty for this model.
    EXPECT_EQ(block.size(), 28u + handle->sectionSize[0] + handle->sectionSize[2] + handle->sectionSize[3] + 3 * 144);
    EXPECT_EQ(getCustomMediaCount(handle), 3u);
    EXPECT_EQ(getCustomMediaValidCount(handle), 2u);
    EXPECT_EQ(record(block, 0).kind, 0u);
    EXPECT_STREQ(record(block, 0).name, "Fine Glossy");
    EXPECT_EQ(record(block, 1).kind, 1u);
    EXPECT_EQ(record(block, 2).kind, 2u);
    // The base number 0999 is not in the database, so the alternative is returned.
    EXPECT_EQ(getCustomMediaBaseID(handle, 0xFF11), 0x0101);

    // The valid custom media join the database's media and are found through theirs.
    uint16_t count = 0;
    // QLN_Init has to come before the media queries.
    ASSERT_EQ(QLN_Init(handle), QLN_OK);
    ASSERT_EQ(QLN_MediaCount(handle, 1, &count), QLN_OK);
    // Two media come from the database and two are the valid custom ones; FF12 is left out.
    EXPECT_EQ(count, 2 + 2);
    const DEF_QLN_MEDIAID custom = mediaId(QLN_CUSTOM_MEDIA_TYPE, 0xFF10);
    uint16_t sources = 0;
    EXPECT_EQ(QLN_PaperSource(handle, 1, &custom, 1, &sources), QLN_OK);

    // The application's switch 0 reads none.
    Bytes plain = createBlock(models.path(), fixture::standard::kModel8400, &status, 0);
    // The information file is still there, so only the switch keeps the section empty.
    EXPECT_EQ(handleOf(plain)->sectionSize[5], 0u);
}

TEST_F(CustomMediaSection, WritesOneLogPerMediaDatabaseWithTheBlock)
{
    writeInfo("8400", kInfo8400);
    // The first call has no block and reports the size needed; the second fills a block of that
    // size.
    uint32_t size = 0;
    ASSERT_EQ(QLN_Create(fixture::standard::kModel8400, models.path().c_str(), nullptr, &size, 1, nullptr, nullptr), QLN_OK);
    EXPECT_TRUE(logs().empty()) << "the size call writes no log";
    Bytes block(size);
    ASSERT_EQ(QLN_Create(fixture::standard::kModel8400, models.path().c_str(), handleOf(block), &size, 1, nullptr, nullptr),
              QLN_OK);
    // The digit after QLNCMED is 3 for the first media database and 4 for the second; the last
    // number tells apart logs of different applications or folders.
    ASSERT_EQ(logs(), std::vector<std::string>{"QLNCMED3_8400_1.log"});
    const std::string log = readTextFile(infoFolder + "/QLNCMED3_8400_1.log");
    // The line ends around each text make it match a whole line rather than part of one.
    EXPECT_NE(log.find("\nMediaDBPath=" + models.path() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nzAV8400\tLibrary=1.50\tvzo18300.cip\tMediaDB=3.01\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nBase\tFF10\tFine Glossy\tFein\tDE\t0202\t0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n(Not Custom)\t0101\tPlain\t\tEN\t0101\t0\n"), std::string::npos) << log;

    // The same application and folder write the same log again; another application's log is
    // kept and a new one started.
    createBlock(models.path(), fixture::standard::kModel8400, nullptr, 1);
    EXPECT_EQ(logs(), std::vector<std::string>{"QLNCMED3_8400_1.log"});
    // The planted log names the same model folder but another application, so AppPath alone must
    // make the library move on to number 2.
    fixture::writeTextFile(infoFolder + "/QLNCMED3_8400_1.log", "2024/01/01\t00:00:00\nMediaDBPath=" + models.path()
                                                                   + "\nAppPath=/other/application\n");
    createBlock(models.path(), fixture::standard::kModel8400, nullptr, 1);
    EXPECT_EQ(logs(), (std::vector<std::string>{"QLNCMED3_8400_1.log", "QLNCMED3_8400_2.log"}));
    EXPECT_NE(readTextFile(infoFolder + "/QLNCMED3_8400_1.log").find("AppPath=/other/application"), std::string::npos);
}

TEST_F(CustomMediaSection, KindsFollowTheSecondMediaDatabase)
{
    // Media numbers of zAV6400's media: database 1 0x0101, 0x0202, 0x0505, 0x0506, 0x0404,
    // 0x0909 (0x0303 hidden in the file); database 2 0x0101, 0x0707, 0x0A0A.
    fixture::CustomMediaInfo info;
    info.printerLine = "zAV6400\tFirm=1\tMIT=1\tSN=1";
    // Base 0404 exists only in database 1, 0101 in both, and 0707 only in database 2, so each
    // entry tests a different change between the two passes.
    info.media = {
        {"FF20", "Only in 1", "", "EN", "0404", "0"},
        {"FF21", "In both", "", "EN", "0101", "0"},
        {"FF22", "Alternative in 2", "", "EN", "0404", "0707"},
    };
    writeInfo("6400", info);
    QLN_Status status = QLN_ERROR;
    Bytes block = createBlock(models.path(), fixture::standard::kModel6400, &status, 1);
    ASSERT_EQ(status, QLN_OK);
    EXPECT_EQ(record(block, 0).kind, 2u) << "classified last against media database 2";
    EXPECT_EQ(record(block, 1).kind, 0u);
    // Its base 0404 is missing from database 2, but the alternative 0707 is there, hence kind 1.
    EXPECT_EQ(record(block, 2).kind, 1u);
    EXPECT_EQ(logs(), (std::vector<std::string>{"QLNCMED3_6400_1.log", "QLNCMED4_6400_1.log"}));
    // Each log keeps the result for its own database: FF20 is "Base" in the first log although the
    // block ends with kind 2 for it.
    EXPECT_NE(readTextFile(infoFolder + "/QLNCMED3_6400_1.log").find("\nBase\tFF20\tOnly in 1"), std::string::npos);
    EXPECT_NE(readTextFile(infoFolder + "/QLNCMED4_6400_1.log").find("\nIgnore\tFF20\tOnly in 1"), std::string::npos);
    EXPECT_NE(readTextFile(infoFolder + "/QLNCMED4_6400_1.log").find("\tvzo26400.cip\tMediaDB=3.00\n"),
              std::string::npos);
}

TEST_F(CustomMediaSection, WithoutAnInformationFileOrItsFolder)
{
    // No information file: no custom media, and the logs say why.
    QLN_Status status = QLN_ERROR;
    // SetUp made the folder but no information file was written, so creation succeeds and a log
    // can still be placed.
    Bytes block = createBlock(models.path(), fixture::standard::kModel8400, &status, 1);
    ASSERT_EQ(status, QLN_OK);
    EXPECT_EQ(handleOf(block)->sectionSize[5], 0u);
    EXPECT_EQ(getDB_2(handleOf(block), QLN_SECTION_CUSTOM_MEDIA), nullptr);
    EXPECT_NE(readTextFile(infoFolder + "/QLNCMED3_8400_1.log")
                  .find("Printer media information file canot be found (QLNCMED_8400.inf)\n"),
              std::string::npos);

    // No PrnMediaInfo folder: no log is written anywhere, and the block is made all the same.
    TempFolder empty;
    // Declared after empty, so this object is destroyed before the folder it points to.
    ScopedEnvironment elsewhere("XDG_DATA_HOME", empty.path());
    block = createBlock(models.path(), fixture::standard::kModel8400, &status, 1);
    EXPECT_EQ(status, QLN_OK);
    // The missing folder must not be created either.
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
    for (const auto &entry : std::filesystem::directory_iterator(models.path()))
        EXPECT_NE(entry.path().extension(), ".log");
}
