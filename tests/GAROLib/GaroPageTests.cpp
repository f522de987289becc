/*
 * Checks the commands that follow the job header: page start and end, cursor moves, table
 * downloads and the special job block. Short commands are compared as exact text. Longer streams
 * are decoded, cut after the header, and compared by command code, value and data. The table file
 * tests work in a temporary folder and also cover files that cannot be read and output that is
 * refused.
 */
#include "GaroStreamDecoder.h"
#include "GaroTestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

using garotest::GaroStream;
using garotest::GaroStreamDecoder;
using Bytes = std::vector<uint8_t>;
using Codes = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// The commands after the job header's entry into the printer language.
std::vector<garotest::GaroCommand> commandsAfterHeader(const GaroStream &stream)
{
    auto from = std::find_if(stream.commands.begin(), stream.commands.end(),
                             [](const auto &command) { return command.code == "%A"; });
    // If the code is not found, the iterator stays at the end and the result is empty; stepping
    // past the end would be undefined.
    if (from != stream.commands.end())
        ++from;
    return {from, stream.commands.end()};
}

// Drops values and data so that the order of the commands can be compared in one step.
Codes codesOf(const std::vector<garotest::GaroCommand> &commands)
{
    Codes codes;
    for (const auto &command : commands)
        codes.push_back(command.code);
    return codes;
}

// A folder of its own for each test, removed with its contents when the object goes out of scope,
// even if an assertion returns early.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
        // and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "garo-tables-XXXXXX").string();
        _path = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(_path); }

    std::filesystem::path path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace

TEST(GaroPage, APageStartWithASettingSendsHeaderResetAndTables)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    const Bytes first = {1, 2, 3};
    // Holds an escape byte and a zero, so the decoder has to take the data by its announced length
    // and not look for an end mark.
    const Bytes sixth = {0x1B, 0x00};
    // The middle table is empty but present: it still sends a command with value 0, whereas a slot
    // left unset sends nothing.
    GAROLib_ImageProcTable_t_ tables[] = {{first.data(), 3}, {nullptr, 0}, {sixth.data(), 2}};
    GAROLib_PrintSetting_t_ setting = rgbSetting();
    setting.ImgProcTables[0] = &tables[0];
    setting.ImgProcTables[2] = &tables[1];
    setting.ImgProcTables[5] = &tables[2];
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    // The same instance starts a second page without a setting, so no second reset or table may
    // follow.
    ASSERT_EQ(GAROLib_StartPage(garo.get(), nullptr), 0);

    const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 0);
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto commands = commandsAfterHeader(stream);
    EXPECT_EQ(codesOf(commands), (Codes{"E", "$bW", "$bW", "$bW", "&aN", "&aN"}))
        << "a page start without a setting sends only the page command";
    EXPECT_EQ(commands[1].data, first);
    EXPECT_EQ(commands[2].value, 0);
    EXPECT_EQ(commands[3].data, sixth);
}

TEST(GaroPage, TablesWithoutTheirBytesAreRefusedBeforeAnythingIsWritten)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    // One has a length without bytes, the other bytes with a negative length. A null pointer is
    // refused only because its length is 4; with length 0 it is a valid empty table.
    GAROLib_ImageProcTable_t_ tables[] = {{nullptr, 4}, {reinterpret_cast<const uint8_t *>("x"), -1}};
    for (GAROLib_ImageProcTable_t_ &table : tables) {
        GAROLib_PrintSetting_t_ setting = rgbSetting();
        setting.ImgProcTables[1] = &table;
        testing::internal::CaptureStderr();
        EXPECT_EQ(GAROLib_StartPage(garo.get(), &setting), GAROLIB_ERR_PRECONDITION);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_TRUE(output.chunks.empty());
}

TEST(GaroPage, PageEndAndCursorCommands)
{
    // Relative moves carry a plus sign when positive, a minus sign when negative and no sign for
    // 0. Skipping a negative number of rows succeeds but writes nothing. In the form flag case the
    // literal is split because E is a hex digit and would otherwise be read as part of the \x1b
    // escape.
    const struct
    {
        const char *name;
        std::function<int32_t(GAROLib_Handle_t_ *)> call;
        std::string written;
    } cases[] = {
        {"page end", [](auto *g) { return GAROLib_EndPage(g, 0); }, "\x1b$E"},
        {"page end with form flag", [](auto *g) { return GAROLib_EndPage(g, 1); }, "\x1b" "E"},
        {"skip rows", [](auto *g) { return GAROLib_Low_SkipRows(g, 12); }, "\x1b*b12Y"},
        {"skip no rows", [](auto *g) { return GAROLib_Low_SkipRows(g, 0); }, "\x1b*b0Y"},
        {"skip negative rows", [](auto *g) { return GAROLib_Low_SkipRows(g, -1); }, ""},
        {"skip rows by", [](auto *g) { return GAROLib_Low_SkipRowsBy(g, 5); }, "\x1b*b+5Y"},
        {"skip rows by 0", [](auto *g) { return GAROLib_Low_SkipRowsBy(g, 0); }, "\x1b*b0Y"},
        {"skip rows by negative", [](auto *g) { return GAROLib_Low_SkipRowsBy(g, -3); }, ""},
        {"cursor x", [](auto *g) { return GAROLib_Low_SetCursorX(g, 40); }, "\x1b*p40X"},
        {"cursor y", [](auto *g) { return GAROLib_Low_SetCursorY(g, -2); }, "\x1b*p-2Y"},
        {"move x", [](auto *g) { return GAROLib_Low_MoveCursorXBy(g, 3); }, "\x1b*p+3X"},
        {"move x back", [](auto *g) { return GAROLib_Low_MoveCursorXBy(g, -3); }, "\x1b*p-3X"},
        {"move y by 0", [](auto *g) { return GAROLib_Low_MoveCursorYBy(g, 0); }, "\x1b*p0Y"},
        {"move y", [](auto *g) { return GAROLib_Low_MoveCursorYBy(g, 9); }, "\x1b*p+9Y"},
        {"cursor", [](auto *g) { return GAROLib_Low_SetCursor(g, 1, 2); }, "\x1b*p1x2Y"},
        {"raster end", [](auto *g) { return GAROLib_Low_EndRaster(g); }, "\x1b*rC"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        EXPECT_EQ(testCase.call(garo.get()), 0);
        EXPECT_EQ(output.text(), testCase.written);
    }
}

// Nearly every field gets its own repeated byte, such as 0x0505 or 0x12121212, so a field at the
// wrong offset is easy to spot in the compared block.
TEST(GaroPage, SpecialJobBlockPutsEveryValueInItsPlace)
{
    GAROLib_SJobData_t_ job;
    ASSERT_EQ(GAROLib_InitSJobData(&job), 0);
    EXPECT_EQ(job.Header1, 10);
    EXPECT_EQ(job.Header9, 0u);
    EXPECT_EQ(job.EntryCount, 0);

    job.Header2 = 0x02;
    job.Header3 = 0x03;
    job.Header4 = 0x04;
    job.Header5 = 0x0505;
    job.Header6 = 0x06060606;
    job.Header7 = 0x07070707;
    job.Header8 = 0x08;
    job.Header9 = 0x09090909;
    GAROLib_SJobEntry_t_ entries[2] = {};
    // The first entry stays all zero, and the filled one comes second, which also checks the
    // distance between entries.
    entries[1] = {0x11, 0x12121212, 0x13131313, 0x14141414, 0x1515, 0x1616, 0x1717, 0x1818, 0x19, 0x1A,
                  0x1B1B1B1B, 0x1C1C1C1C, 0x1D, 0x1E, 0x1F, 0x20};
    job.EntryCount = 2;
    job.Entries = entries;

    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GAROLib_Low_SetCompressionMode(garo.get(), 3);
    const GAROLib_PrintSetting_t_ setting = rgbSetting();
    ASSERT_EQ(GAROLib_SendSJobData(garo.get(), &setting, &job), 0);

    const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 0);
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto commands = commandsAfterHeader(stream);
    EXPECT_EQ(codesOf(commands), (Codes{"E", "*tR", "*vW", "*rA", "*bM", "$bW", "*rC", "E"}));
    EXPECT_EQ(commands[4].value, 3);
    // 44 bytes, with the entry count in the last four at offset 40, low byte first.
    const Bytes header = {0x0A, 0x02, 0, 0, 0, 0, 0, 0, 0x03, 0x04, 0x05, 0x05, 0x06, 0x06, 0x06, 0x06,
                          0x07, 0x07, 0x07, 0x07, 0x08, 0, 0, 0, 0x09, 0x09, 0x09, 0x09, 0, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0};
    // The order differs from the struct: 0x1B and 0x1C move ahead of the single bytes, and 0x19
    // comes last. The lone 0x11 is padded to four bytes, and the 38 bytes listed are filled with
    // zeros to 56.
    Bytes entry = {0x11, 0, 0, 0, 0x12, 0x12, 0x12, 0x12, 0x13, 0x13, 0x13, 0x13, 0x14, 0x14, 0x14, 0x14,
                   0x15, 0x15, 0x16, 0x16, 0x17, 0x17, 0x18, 0x18, 0x1B, 0x1B, 0x1B, 0x1B, 0x1C, 0x1C, 0x1C, 0x1C,
                   0x1A, 0x1D, 0x1E, 0x1F, 0x20, 0x19};
    entry.resize(56, 0);
    Bytes expected = header;
    // Adds the 56 zero bytes of the first entry after the header, so the second one begins at
    // offset 100.
    expected.resize(44 + 56, 0);
    expected.insert(expected.end(), entry.begin(), entry.end());
    // 44 header bytes plus two entries of 56 make 156.
    EXPECT_EQ(commands[5].value, 156);
    EXPECT_EQ(commands[5].data, expected);
}

TEST(GaroPage, SpecialJobBlockAnnouncesTheCurrentMethodOnly)
{
    GAROLib_SJobData_t_ job;
    GAROLib_InitSJobData(&job);
    const GAROLib_PrintSetting_t_ setting = rgbSetting();
    // Pairs the mode that is set with the method that must be announced, where -1 stands for no
    // method command. Each pair runs on a new instance, so the 2 expected for 256 cannot be left
    // over from the pair before.
    for (const auto &[mode, announced] : std::vector<std::pair<int32_t, int64_t>>{{-1, -1}, {2, 2}, {256, 2}}) {
        SCOPED_TRACE(mode);
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        GAROLib_Low_SetCompressionMode(garo.get(), mode);
        ASSERT_EQ(GAROLib_SendSJobData(garo.get(), &setting, &job), 0);
        const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 0);
        const auto commands = commandsAfterHeader(stream);
        const auto method = std::find_if(commands.begin(), commands.end(), [](auto &c) { return c.code == "*bM"; });
        // A method command without a value gives -2, which keeps it apart from the -1 for a
        // missing command. The end check comes first because the end iterator must not be
        // dereferenced.
        EXPECT_EQ(method == commands.end() ? -1 : method->value.value_or(-2), announced);
    }
    // This call answers a null instance with its own code, unlike the write and job end calls,
    // which give GAROLIB_ERR_PRECONDITION.
    EXPECT_EQ(GAROLib_SendSJobData(nullptr, &setting, &job), GAROLIB_ERR_NO_INSTANCE);
}

TEST(GaroPage, ATableFileIsSentWhole)
{
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "gamma.bin";
    // The s suffix keeps the leading zero byte; a plain literal would convert to an empty string.
    // Four bytes and the six of " table" give the 10 in the expected command.
    const std::string content = "\x00\x01\x1b\xff table"s;
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // library reads the file.
    std::ofstream(path, std::ios::binary) << content;

    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    ASSERT_EQ(GAROLib_Low_SendTableFile(garo.get(), path.c_str()), 0);
    EXPECT_EQ(output.text(), "\x1b$b10W" + content);
}

// A file that opens but cannot be read whole is a failure, and nothing of it
// reaches the stream.
TEST(GaroPage, ATableFileThatCannotBeReadIsAFailureAndWritesNothing)
{
    TemporaryFolder folder;
    // The two cases fail at different steps, opening and reading, and the message must tell which
    // one it was.
    const struct
    {
        const char *name;
        std::filesystem::path path;
        const char *message;
    } cases[] = {
        {"missing file", folder.path() / "missing.bin", "can't open"},
        {"a folder opens but cannot be read", folder.path(), "read error"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        testing::internal::CaptureStderr();
        EXPECT_EQ(GAROLib_Low_SendTableFile(garo.get(), testCase.path.c_str()), GAROLIB_ERR_TABLE_FILE);
        const std::string message = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(message.rfind("ERROR! ", 0), 0u) << message;
        EXPECT_NE(message.find(testCase.message), std::string::npos) << message;
        EXPECT_TRUE(output.chunks.empty());
    }
}

TEST(GaroPage, ARefusedTableFileWriteIsAFailure)
{
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "table.bin";
    std::ofstream(path, std::ios::binary) << "abc";
    GaroTestOutput output;
    // Handovers count from 0, so the first one passes and the second is refused. The caller gets
    // the table file error and not the status of the refusal.
    output.refuseChunk = 1;
    const GaroHandle garo = makeGaro(output);
    EXPECT_EQ(GAROLib_Low_SendTableFile(garo.get(), path.c_str()), GAROLIB_ERR_TABLE_FILE);
}
