// Custom-media information files and media logs through their C interface: reading and
// trimming lines, the printer and media-file lines, custom-media records and their kinds, logs
// written and read back, and the folders of the user's Library.
#include "QuillonTestSupport.h"

#include "CustomMediaInfoWriter.h"
#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace quillon::test;
using namespace quillon::fixture;

namespace {

// Feeds media information text to the CMedInf C functions and checks what they report. A test
// describes a file as raw text or as a CustomMediaInfo, the fixture's read writes it into a
// temporary folder and opens it, and the resulting File is queried for lines, counts and records.
// The log test carries the same handle on into CMedInfWriteLog and reads the result back as text
// and through CMedInfGetLogInfo. File frees its handle through CMedInfRelease at the end of its
// scope, so handles obtained from read need no release by hand. The last test needs no handle and
// checks folder lookup from the environment.
struct Release
{
    // unique_ptr calls this only for a pointer that is not null, so a File from a failed open
    // never reaches CMedInfRelease.
    void operator()(CMedInf *file) const { CMedInfRelease(file); }
};
using File = std::unique_ptr<CMedInf, Release>;

class CustomMediaFiles : public ::testing::Test
{
protected:
    // Returns an empty File if the library refuses the text, which is why tests assert the handle
    // before querying it. Each call within a test uses the same path, so query an older File
    // before reading the next text.
    File read(const std::string &text)
    {
        const std::string path = folder.file("QLNCMED_test.inf");
        writeTextFile(path, text);
        return File(CMedInfCreateWithPath(path.c_str()));
    }
    // The writer fills in what info leaves unset. As the log test shows, kSample, which sets only
    // media, comes out with the printer line "zAV8400, Firm=1.02, MIT=2.5, SN=1234" and the count
    // 6 for its six entries.
    File read(const CustomMediaInfo &info) { return read(CustomMediaInfoWriter::text(info)); }

    // GoogleTest builds a new fixture object for each test, so files of one test are not seen by
    // another.
    TempFolder folder;
};

// The media IDs of a media database with the media numbers given.
std::vector<DEF_QLN_MEDIAID> mediaIds(std::initializer_list<uint16_t> numbers)
{
    std::vector<DEF_QLN_MEDIAID> ids;
    // Every entry gets media type 1; tables built here differ only in their numbers.
    for (uint16_t n : numbers)
        ids.push_back(mediaId(1, n));
    return ids;
}

// The IDs sit on both sides of the custom range: FF00 and FFFD are custom, while FEFF and FFFE
// just outside it are not. Lower case and a 0x prefix must be read as hexadecimal too. Changing,
// adding or reordering an entry shifts the counts, indexes and log text expected by the tests that
// use this sample.
const CustomMediaInfo kSample = [] {
    CustomMediaInfo info;
    info.media = {
        {"0101", "Plain", "Plain JA", "JA", "0101", "0"},           // not custom
        {"FF00", "Custom base", "Basis", "DE", "0202", "0303"},     // base and alternative match
        {"FEFF", "Not custom", "", "EN", "0202", "0"},
        {"ff10", "Custom alt", "Alt", "FR", "0999", "0303"},        // only the alternative matches
        {"FFFE", "Reserved", "", "EN", "0202", "0"},
        {"0xFFFD", "Custom none", "Rien", "FR", "0998", "0997"},    // neither
    };
    return info;
}();

} // namespace

TEST_F(CustomMediaFiles, PrinterAndMediaFileLines)
{
    // The first two strings go into the file and the rest is what must come back. Text before the
    // first TAB is the model name, so a line without TABs is all name. A field that is absent, or
    // a key with nothing after it such as "Format=", reads as 0.
    const struct {
        const char *name;
        std::string printerLine;
        std::string format;
        const char *model;
        double firmware, mit;
        uint32_t serial;
        double formatVersion;
    } cases[] = {
        {"all fields", "zAV8400\tFirm=1.5\tMIT=2.0\tSN=1234", "Format=1.1", "zAV8400", 1.5, 2.0, 1234, 1.1},
        {"key characters trimmed", "Model X\tFirm=1.02\tMIT=3.25\tSN=77", "Format=2", "Model X", 1.02, 3.25, 77, 2.0},
        {"no tabs", "just a model name", "", "just a model name", 0, 0, 0, 0},
        {"missing fields", "zAV6400\tFirm=4", "Format=", "zAV6400", 4, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CustomMediaInfo info;
        info.printerLine = c.printerLine;
        info.format = c.format;
        const File file = read(info);
        ASSERT_TRUE(file);
        CMedInfPrnInfo printer{};
        ASSERT_EQ(CMedInfGetPrnInfo(file.get(), &printer), 1);
        EXPECT_STREQ(printer.modelName, c.model);
        EXPECT_DOUBLE_EQ(printer.firmwareVersion, c.firmware);
        EXPECT_DOUBLE_EQ(printer.mitValue, c.mit);
        EXPECT_EQ(printer.serialNumber, c.serial);
        CMedInfMediaFileInfo media{};
        ASSERT_EQ(CMedInfGetPrnMediaFileInfo(file.get(), &media), 1);
        // No media were added and no count was declared, so the writer states 0 entries.
        EXPECT_EQ(media.mediaCount, 0);
        EXPECT_DOUBLE_EQ(media.formatVersion, c.formatVersion);
    }
    // An empty file still opens and reads as an empty model name and no media; a missing file, by
    // contrast, gives a null handle in ArgumentChecks.
    const File empty = read("");
    ASSERT_TRUE(empty);
    CMedInfPrnInfo printer{};
    EXPECT_EQ(CMedInfGetPrnInfo(empty.get(), &printer), 1);
    EXPECT_STREQ(printer.modelName, "");
    EXPECT_EQ(CMedInfGetPrnMediaCount(empty.get()), 0);
}

TEST_F(CustomMediaFiles, LinesAreTrimmedAndCounted)
{
    // Trailing at signs, ideographic spaces and blanks go; a line of blanks stays as an empty line;
    // a line longer than 1023 bytes becomes two.
    const std::string text = "zAV8400\tFirm=1\tMIT=1\tSN=1@\r\n"
                             "9\tFormat=1.0\x81\x40\n"
                             "   \n"
                             "FF01\tLong\t" + std::string(1100, 'x') + "\tEN\t0101\t0\n"
                             "FF02\tLast\t\tEN\t0101\t0\n";
    // The long line holds well over 1023 but under 2046 bytes, so it splits into exactly two
    // pieces.
    const File file = read(text);
    ASSERT_TRUE(file);
    CMedInfPrnInfo printer{};
    CMedInfGetPrnInfo(file.get(), &printer);
    EXPECT_EQ(printer.serialNumber, 1u);
    CMedInfMediaFileInfo media{};
    CMedInfGetPrnMediaFileInfo(file.get(), &media);
    // This is the number as declared in the file, not limited to the lines that follow; the count
    // checked below is limited.
    EXPECT_EQ(media.mediaCount, 9);
    EXPECT_DOUBLE_EQ(media.formatVersion, 1.0);
    // Lines after line 1: the empty line, the long line in two pieces, the last line.
    EXPECT_EQ(CMedInfGetPrnMediaCount(file.get()), 4);
    // Only the first piece of the long line, which starts with FF01, and the FF02 line count. The
    // second piece starts in the middle of the x run and has no ID, and the empty line has none
    // either.
    EXPECT_EQ(CMedInfGetCustomMediaCount(file.get()), 2);

    // The line count is the smaller of the declared number and the lines present: 5 declared with
    // 3 lines gives 3, and 2 declared with 4 lines gives 2. A negative number passes through
    // unchanged, so -4 stays -4.
    const struct {
        int declared;
        int lines;
        int count;
    } counts[] = {{5, 3, 3}, {2, 4, 2}, {0, 3, 0}, {-4, 3, -4}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.declared);
        CustomMediaInfo info;
        info.declaredCount = c.declared;
        // At most four lines are made, so i is one digit and the IDs FF00 to FF03 are all custom.
        // Both counts must therefore agree, except for a negative one.
        for (int i = 0; i < c.lines; ++i)
            info.media.push_back({"FF0" + std::to_string(i), "n", "", "EN", "1", "2"});
        const File f = read(info);
        EXPECT_EQ(CMedInfGetPrnMediaCount(f.get()), c.count);
        // A negative line count means no custom media rather than a negative number of them.
        EXPECT_EQ(CMedInfGetCustomMediaCount(f.get()), std::max(c.count, 0));
    }
}

TEST_F(CustomMediaFiles, CustomMediaAndTheirKinds)
{
    const File file = read(kSample);
    ASSERT_TRUE(file);
    const auto table = mediaIds({0x0101, 0x0202, 0x0303});
    const int32_t entries = static_cast<int32_t>(table.size());
    EXPECT_EQ(CMedInfGetCustomMediaCount(file.get()), 3);
    // Valid means that the base or the alternative number is in the table. FF00 and ff10 qualify;
    // 0xFFFD, with 0998 and 0997, does not. A null table or a table of no entries leaves none
    // valid.
    EXPECT_EQ(CMedInfGetCustomMediaValidCount(file.get(), table.data(), entries), 2);
    EXPECT_EQ(CMedInfGetCustomMediaValidCount(file.get(), nullptr, 3), 0);
    EXPECT_EQ(CMedInfGetCustomMediaValidCount(file.get(), table.data(), 0), 0);

    CMedInfCustomMedia records[3];
    // The fill makes unwritten bytes visible: a string left without its terminator would run on
    // into 0xAA bytes and fail the comparison.
    std::memset(records, 0xAA, sizeof records);
    ASSERT_EQ(CMedInfGetCustomMediaInfoTbl(file.get(), table.data(), entries, records, 3), 1);
    // The records hold only the custom media, packed in file order. Kind 0 means the base number
    // is in the table, 1 that only the alternative is, and 2 that neither is. Both numbers of FF00
    // are in the table and its kind is 0, so the base is preferred.
    const struct {
        uint16_t id;
        const char *name, *localized, *language;
        uint16_t base, alternative;
        uint32_t kind;
    } expected[] = {
        {0xFF00, "Custom base", "Basis", "DE", 0x0202, 0x0303, 0},
        {0xFF10, "Custom alt", "Alt", "FR", 0x0999, 0x0303, 1},
        {0xFFFD, "Custom none", "Rien", "FR", 0x0998, 0x0997, 2},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].mediaID, expected[i].id);
        EXPECT_STREQ(records[i].name, expected[i].name);
        EXPECT_STREQ(records[i].localizedName, expected[i].localized);
        EXPECT_STREQ(records[i].language, expected[i].language);
        EXPECT_EQ(records[i].baseNumber, expected[i].base);
        EXPECT_EQ(records[i].alternativeNumber, expected[i].alternative);
        EXPECT_EQ(records[i].kind, expected[i].kind);
    }
    // Without a table every custom medium is ignored.
    ASSERT_EQ(CMedInfGetCustomMediaInfoTbl(file.get(), nullptr, 0, records, 3), 1);
    // These two records held kinds 0 and 1 from the call before, so a 2 here must have been
    // written by this call.
    EXPECT_EQ(records[0].kind, 2u);
    EXPECT_EQ(records[1].kind, 2u);
    // An array too small for them is refused and left alone.
    CMedInfCustomMedia two[2];
    // A fill of equal bytes reads as 0x5555 in a 16-bit field whatever the byte order.
    std::memset(two, 0x55, sizeof two);
    EXPECT_EQ(CMedInfGetCustomMediaInfoTbl(file.get(), table.data(), entries, two, 2), 0);
    EXPECT_EQ(two[0].mediaID, 0x5555);

    // The plain form leaves the kind and the language code's last two bytes as they were.
    std::memset(records, 0xAA, sizeof records);
    ASSERT_EQ(CMedInfGetCustomMediaInfo(file.get(), records, 3), 1);
    EXPECT_EQ(records[1].mediaID, 0xFF10);
    EXPECT_EQ(records[1].kind, 0xAAAAAAAAu);
    // The language is compared by length because this form writes no terminator after the two
    // letters.
    EXPECT_EQ(std::string(records[1].language, 2), "FR");
    // The cast is needed where char is signed: there the byte 0xAA would compare as a negative
    // number.
    EXPECT_EQ(uint8_t(records[1].language[2]), 0xAA);

    // By index: the second custom medium, though non-custom lines stand before it; beyond the
    // last one the record stays as it was.
    CMedInfCustomMedia one;
    std::memset(&one, 0x11, sizeof one);
    // This index starts at 1 and counts custom media only: FF00 is 1, ff10 is 2 and 0xFFFD is 3.
    // Index 4 also returns 1, so the result alone does not tell whether a record was filled in.
    EXPECT_EQ(CMedInfGetCustomMediaInfoAtIndex(file.get(), 2, &one), 1);
    EXPECT_EQ(one.mediaID, 0xFF10);
    EXPECT_STREQ(one.name, "Custom alt");
    EXPECT_EQ(one.kind, 0x11111111u);
    CMedInfCustomMedia untouched;
    std::memset(&untouched, 0x22, sizeof untouched);
    EXPECT_EQ(CMedInfGetCustomMediaInfoAtIndex(file.get(), 4, &untouched), 1);
    EXPECT_EQ(untouched.mediaID, 0x2222);

    CMedInfPrnMediaInfo line{};
    // This index starts at 0 and counts every media line, custom or not, so 2 is the FEFF line.
    // Past the end it returns 0, unlike the custom-media call above.
    EXPECT_EQ(CMedInfGetPrnMediaInfoAtIndex(file.get(), 2, &line), 1);
    EXPECT_STREQ(line.name, "Not custom");
    EXPECT_STREQ(line.language, "EN");
    EXPECT_EQ(CMedInfGetPrnMediaInfoAtIndex(file.get(), 6, &line), 0);

    EXPECT_EQ(isBaseMedia(table.data(), entries, 0x0303), 1);
    EXPECT_EQ(isBaseMedia(table.data(), entries, 0x0304), 0);
    EXPECT_EQ(isBaseMedia(nullptr, 3, 0x0303), 0);
}

TEST_F(CustomMediaFiles, NamesLongerThanTheirFieldAreCut)
{
    CustomMediaInfo info;
    info.media = {{"FF20", std::string(80, 'n'), std::string(70, 'l'), "JAPANESE", "1", "2"}};
    const File file = read(info);
    // The second record is a guard: the call is told of room for one, so the second must keep its
    // fill.
    CMedInfCustomMedia record[2];
    std::memset(record, 0x33, sizeof record);
    ASSERT_EQ(CMedInfGetCustomMediaInfoTbl(file.get(), nullptr, 0, record, 1), 1);
    // Building the string from the field stops at the terminator, so equality also proves that one
    // follows the 64 characters kept.
    EXPECT_EQ(std::string(record[0].name), std::string(64, 'n'));
    EXPECT_EQ(std::string(record[0].localizedName), std::string(64, 'l'));
    EXPECT_STREQ(record[0].language, "JAP");
    EXPECT_EQ(record[1].mediaID, 0x3333) << "nothing beyond the record";
}

TEST_F(CustomMediaFiles, ArgumentChecks)
{
    const File file = read(kSample);
    EXPECT_EQ(CMedInfCreateWithPath(nullptr), nullptr);
    EXPECT_EQ(CMedInfCreateWithPath(folder.file("missing.inf").c_str()), nullptr);
    EXPECT_EQ(CMedInfCreateWithPath(folder.path().c_str()), nullptr) << "a folder";
    // No result is checked here; only a crash could fail this line.
    CMedInfRelease(nullptr);
    // Both stay uninitialised because they are only handed to calls that must refuse their other
    // argument, and nothing reads them afterwards.
    CMedInfPrnInfo printer;
    CMedInfCustomMedia record;
    EXPECT_EQ(CMedInfGetPrnInfo(nullptr, &printer), 0);
    EXPECT_EQ(CMedInfGetPrnInfo(file.get(), nullptr), 0);
    EXPECT_EQ(CMedInfGetPrnMediaCount(nullptr), 0);
    EXPECT_EQ(CMedInfGetCustomMediaCount(nullptr), 0);
    EXPECT_EQ(CMedInfGetCustomMediaInfo(file.get(), nullptr, 3), 0);
    EXPECT_EQ(CMedInfGetCustomMediaInfoAtIndex(file.get(), 1, nullptr), 0);
    EXPECT_EQ(CMedInfGetCustomMediaInfoAtIndex(nullptr, 1, &record), 0);
    EXPECT_EQ(CMedInfWriteLog(file.get(), nullptr), 0);
    EXPECT_EQ(CMedInfGetLogInfo(nullptr, nullptr), 0);
    EXPECT_EQ(GetPrnMediaInfoDirPath(nullptr), 0);
    EXPECT_EQ(GetExecutableFilePathUTF8(nullptr, 100), 0);
    // These strings are also part of the file formats and paths that other tests spell out, so a
    // change here changes those expectations too.
    EXPECT_STREQ(kPrnMedInfKey_Firm, "Firm=");
    EXPECT_STREQ(kCustomMedia_NotCustom, "(Not Custom)");
    EXPECT_STREQ(kPrnMediaInfoDirName, "PrnMediaInfo");
}

TEST_F(CustomMediaFiles, LogsAreWrittenAndReadBack)
{
    const File file = read(kSample);
    const auto table = mediaIds({0x0101, 0x0202, 0x0303});
    // make_unique without arguments zeroes the structure, so fields not set below start empty.
    auto info = std::make_unique<CMedInfLogInfo>();
    const std::string log = folder.file("QLNCMED3_8400_1.log");
    std::strcpy(info->logPath, log.c_str());
    std::strcpy(info->databaseFolder, "/models/canon");
    std::strcpy(info->applicationPath, "/usr/bin/folvio");
    std::strcpy(info->modelName, "zAV8400");
    // The log prints this as "Library=1.50", so the expected text below must follow when the
    // library's version changes.
    info->libraryVersion = QLN_GetLibVersion();
    std::strcpy(info->mediaDatabaseName, "vzo18300.cip");
    // The high byte is printed before the point and the low byte as two digits after it: 0x0301
    // becomes 3.01.
    info->mediaDatabaseVersion = 0x0301;
    std::strcpy(info->infoRelativePath, "QLNCMED_8400.inf");
    // info holds a bare pointer into table, so table must stay alive and unchanged until the last
    // log is written.
    info->mediaIDs = table.data();
    info->mediaIDCount = static_cast<int32_t>(table.size());
    ASSERT_EQ(CMedInfWriteLog(file.get(), info.get()), 1);

    const std::string text = readTextFile(log);
    // The first line is the local date and time: "yyyy/mm/dd<TAB>hh:mm:ss".
    const std::string date = text.substr(0, text.find('\n'));
    // The date takes 10 characters, the TAB 1 and the time 8. The test stops here if that fails,
    // because the comparison below skips exactly 19 characters and the line end.
    ASSERT_EQ(date.size(), 19u) << text;
    for (size_t i = 0; i < date.size(); ++i) {
        const char c = date[i];
        EXPECT_TRUE(i == 4 || i == 7 ? c == '/' : i == 10 ? c == '\t' : i == 13 || i == 16 ? c == ':' : std::isdigit(c)) << date;
    }
    // Each media line is copied as the file spells it, keeping "ff10" and "0xFFFD", with its class
    // put in front as a new first column.
    EXPECT_EQ(text.substr(20), "MediaDBPath=/models/canon\n"
                               "AppPath=/usr/bin/folvio\n"
                               "zAV8400\tLibrary=1.50\tvzo18300.cip\tMediaDB=3.01\n"
                               "zAV8400\tFirm=1.02\tMIT=2.5\tSN=1234\n"
                               "6\tFormat=1.1\n"
                               "(Not Custom)\t0101\tPlain\tPlain JA\tJA\t0101\t0\n"
                               "Base\tFF00\tCustom base\tBasis\tDE\t0202\t0303\n"
                               "(Not Custom)\tFEFF\tNot custom\t\tEN\t0202\t0\n"
                               "Alternative\tff10\tCustom alt\tAlt\tFR\t0999\t0303\n"
                               "(Not Custom)\tFFFE\tReserved\t\tEN\t0202\t0\n"
                               "Ignore\t0xFFFD\tCustom none\tRien\tFR\t0998\t0997\n");

    auto back = std::make_unique<CMedInfLogInfo>();
    std::strcpy(back->modelName, "kept");
    ASSERT_EQ(CMedInfGetLogInfo(log.c_str(), back.get()), 1);
    EXPECT_STREQ(back->databaseFolder, "/models/canon");
    EXPECT_STREQ(back->applicationPath, "/usr/bin/folvio");
    // The log does contain a model name, but the call fills in only the paths, so the value set
    // beforehand must survive.
    EXPECT_STREQ(back->modelName, "kept");

    // Without an information file the log says so; a log that cannot be created is reported.
    ASSERT_EQ(CMedInfWriteLog(nullptr, info.get()), 1);
    EXPECT_NE(readTextFile(log).find("Printer media information file canot be found (QLNCMED_8400.inf)\n"),
              std::string::npos);
    std::strcpy(info->logPath, folder.file("missing/folder.log").c_str());
    EXPECT_EQ(CMedInfWriteLog(file.get(), info.get()), 0);
    // On Linux this device opens normally and fails on writing, often not before buffered data is
    // flushed, so the writer has to notice errors that late.
    std::strcpy(info->logPath, "/dev/full");
    EXPECT_EQ(CMedInfWriteLog(file.get(), info.get()), 0) << "a full disk";
    EXPECT_EQ(CMedInfGetLogInfo(folder.file("missing.log").c_str(), back.get()), 0);
}

TEST_F(CustomMediaFiles, FoldersOfTheUserLibrary)
{
    // The folder functions take no size, so the buffer's length is a fixed agreement with them.
    char path[1000];
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/user");
        ASSERT_EQ(GetPrnMediaInfoDirPath(path), 1);
        EXPECT_STREQ(path, "/data/user/Printers/Canon/QUILLON/PrnMediaInfo");
        ASSERT_EQ(GetLogDirPath(path), 1);
        EXPECT_STREQ(path, "/data/user/Printers/Canon/QUILLON/PrnMediaInfo");
    }
    {
        // A relative XDG_DATA_HOME counts as unset, and the path is built from HOME with
        // .local/share instead.
        ScopedEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnvironment home("HOME", "/home/someone");
        ASSERT_EQ(GetPrnMediaInfoDirPath(path), 1);
        EXPECT_STREQ(path, "/home/someone/.local/share/Printers/Canon/QUILLON/PrnMediaInfo");
    }
    {
        // A folder whose path does not fit the buffer is not cut short.
        std::string deep(991, 'd');
        // The leading slash keeps the path absolute; otherwise it would be passed over in favour
        // of HOME. The 991 characters and the 36 of "/Printers/Canon/QUILLON/PrnMediaInfo" make
        // 1027, more than the buffer holds.
        deep[0] = '/';
        ScopedEnvironment data("XDG_DATA_HOME", deep);
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(GetPrnMediaInfoDirPath(path), 0);
        EXPECT_EQ(path[0], 'x');
    }
    char executable[4096];
    ASSERT_EQ(GetExecutableFilePathUTF8(executable, sizeof executable), 1);
    // This is the name of the test program itself and must change along with the build target.
    EXPECT_EQ(std::filesystem::path(executable).filename(), "medialib_tests");
    EXPECT_EQ(GetExecutableFilePathUTF8(executable, 4), 0);
}
