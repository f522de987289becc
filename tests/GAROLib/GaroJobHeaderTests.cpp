/*
 * Checks the PJL header text that starts a print job. The values come either from the low-level
 * setters followed by GAROLib_Low_SendJobStart, or from a print setting handed to
 * GAROLib_StartPage, and the two routes give different sets of lines. What the library hands over
 * is collected in the test output, then compared as raw text or decoded into PJL lines and named
 * values. Bad input has to be refused before a chunk reaches that output. Each test builds its own
 * instance, because set values stay in it from one header to the next.
 */
#include "GaroStreamDecoder.h"
#include "GaroTestOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using garotest::GaroStream;
using garotest::GaroStreamDecoder;

namespace {

// The bytes that close the header: after them the PJL lines end and printer commands follow.
const std::string enterLanguage = "\x1b%0A";

// Builds a linked list with one calloc'ed node per text, in the order given. The tests hand the
// list to GAROLib_Low_SetNewPJL and do not free it themselves.
GAROLib_PJLEntry_t_ *pjlEntries(std::initializer_list<const char *> texts)
{
    GAROLib_PJLEntry_t_ *first = nullptr;
    // Points at the link to fill next: first the head, then the Next field of the newest node.
    // This keeps the order and needs no special case for the first node.
    GAROLib_PJLEntry_t_ **next = &first;
    for (const char *text : texts) {
        auto *entry = static_cast<GAROLib_PJLEntry_t_ *>(std::calloc(1, sizeof(GAROLib_PJLEntry_t_)));
        // Copies at most one byte less than the field holds. The zeroed last byte from calloc then
        // ends the text even when it is cut, and the zeroed Next ends the list.
        std::strncpy(entry->Text, text, sizeof entry->Text - 1);
        *next = entry;
        next = &entry->Next;
    }
    return first;
}

GaroStream decode(const GaroTestOutput &output)
{
    return GaroStreamDecoder::decode(output.bytes(), 0);
}

} // namespace

TEST(GaroJobHeader, LowLevelValuesAndExtraLinesMakeTheHeader)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GAROLib_Handle_t_ *const g = garo.get();
    GAROLib_Low_SetPrinterResolution(g, 600, 1200);
    GAROLib_Low_SetPaperName(g, "ISO_A4");
    GAROLib_Low_SetPaperOrientToLongEdge(g);
    // The arguments run top, left, bottom, right, while the header lists top, bottom, left, right:
    // 30, 20, 50, 40 comes out as 30, 50, 20, 40.
    GAROLib_Low_SetMargins(g, 30, 20, 50, 40);
    // Setting 0 still writes a BANNER=OFF line; an instance whose banner was not set writes no
    // such line.
    GAROLib_Low_SetBanner(g, 0);
    // A nonzero value other than 1 also gives ON.
    GAROLib_Low_SetSavePaper(g, 7);
    GAROLib_Low_SetCutmediaCenter(g, 1);
    GAROLib_Low_SetRollmediaCenter(g, 0);
    GAROLib_Low_SetDMask(g, 1);
    // 200 does not fit a signed byte, so the header shows 200 - 256 = -56.
    GAROLib_Low_SetInkType(g, 200);
    GAROLib_Low_SetMachineID(g, "M1234");
    GAROLib_Low_SetRollWidth(g, "24INCH");
    GAROLib_Low_SetSingleSSC(g, 1);
    GAROLib_Low_SetPrintStopOff(g, 0);
    // The second text has no equals sign and is sent as it stands after "@PJL SET ".
    GAROLib_Low_SetNewPJL(g, pjlEntries({"EXTRA1=A", "EXTRA2"}));

    ASSERT_EQ(GAROLib_Low_SendJobStart(g), 0);
    EXPECT_EQ(output.text(), universalExit
                                 + "@PJL\n@PJL RESET\n"
                                   "@PJL SET HRESOLUTION=600\n@PJL SET VRESOLUTION=1200\n"
                                   "@PJL SET PAPER=ISO_A4\n"
                                   "@PJL SET PAPERORIENT=LONGEDGE\n"
                                   "@PJL SET TOPMARGIN=30\n@PJL SET BOTTOMMARGIN=50\n"
                                   "@PJL SET LEFTMARGIN=20\n@PJL SET RIGHTMARGIN=40\n"
                                   "@PJL SET BANNER=OFF\n"
                                   "@PJL SET SAVE_PAPER=ON\n"
                                   "@PJL SET CUTMEDIA_CENTER=1\n"
                                   "@PJL SET ROLLMEDIA_CENTER=0\n"
                                   "@PJL SET DMASK=ON\n"
                                   "@PJL SET INKTYPE=-56\n"
                                   "@PJL SET MACHINEID=M1234\n"
                                   "@PJL SET ROLLWIDTH=24INCH\n"
                                   "@PJL SET SINGLE_SSC=1\n"
                                   "@PJL SET PRINTSTOPOFF=0\n"
                                   "@PJL SET EXTRA1=A\n"
                                   "@PJL SET EXTRA2\n"
                                 + enterLanguage);

    // Dropping the first header lets the second be decoded alone. The set values must come again,
    // but the extra lines must not.
    output.chunks.clear();
    ASSERT_EQ(GAROLib_Low_SendJobStart(g), 0);
    const GaroStream second = decode(output);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.pjl.count("EXTRA1"), 0u) << "extra lines are sent once";
    EXPECT_EQ(second.pjl.count("EXTRA2"), 0u);
    EXPECT_EQ(second.pjl.at("INKTYPE"), "-56");
}

// Resolution, paper, orientation and margin lines appear even with nothing set, as zeros, an empty
// name and SHORTEDGE. The remaining lines need their setter to be called first.
TEST(GaroJobHeader, AFreshInstanceWritesOnlyTheFixedLines)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    ASSERT_EQ(GAROLib_Low_SendJobStart(garo.get()), 0);
    EXPECT_EQ(output.text(), universalExit
                                 + "@PJL\n@PJL RESET\n@PJL SET HRESOLUTION=0\n@PJL SET VRESOLUTION=0\n"
                                   "@PJL SET PAPER=\n@PJL SET PAPERORIENT=SHORTEDGE\n"
                                   "@PJL SET TOPMARGIN=0\n@PJL SET BOTTOMMARGIN=0\n"
                                   "@PJL SET LEFTMARGIN=0\n@PJL SET RIGHTMARGIN=0\n"
                                 + enterLanguage);
}

TEST(GaroJobHeader, APrintSettingSendsItsEnvironmentInsteadOfTheLowLevelValues)
{
    // Names and values alternate in one flat array. The count passed with it is 1, so it counts
    // pairs and not strings.
    const char *const environment[] = {"SAVE_PAPER", "ON"};
    // A custom size is described by its two measures and gets no orientation line, while a named
    // size gets the orientation and no measures.
    const struct
    {
        const char *name;
        const char *paper;
        std::vector<std::string> expected; // the lines after the resolution lines, before the margins
    } cases[] = {
        {"custom size: length before width", "CUSTOM", {"@PJL SET PAPER=CUSTOM", "@PJL SET PAPERLENGTH=2970",
                                                         "@PJL SET PAPERWIDTH=2100"}},
        {"named size: orientation", "ISO_A3", {"@PJL SET PAPER=ISO_A3", "@PJL SET PAPERORIENT=SHORTEDGE"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        // The banner and the extra line are set just to show that they stay out of a header made
        // from a setting.
        GAROLib_Low_SetBanner(garo.get(), 1);
        GAROLib_Low_SetNewPJL(garo.get(), pjlEntries({"KEPT=1"}));
        GAROLib_PrintSetting_t_ setting = rgbSetting();
        std::snprintf(setting.PaperSizeName, sizeof setting.PaperSizeName, "%s", testCase.paper);
        setting.HResolution = 1200;
        setting.PaperWidth = 2100;
        setting.PaperHeight = 2970;
        setting.MarginTop = 70000; // kept as 16 bits
        setting.MarginLeft = -5;
        setting.GAROEnv = {1, environment};
        ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);

        const GaroStream stream = decode(output);
        ASSERT_TRUE(stream.ok()) << stream.error;
        std::vector<std::string> expected = {"@PJL", "@PJL RESET", "@PJL SET HRESOLUTION=1200",
                                             "@PJL SET VRESOLUTION=600"};
        expected.insert(expected.end(), testCase.expected.begin(), testCase.expected.end());
        // 70000 keeps its low 16 bits, 70000 - 65536 = 4464, while -5 stays negative because the
        // 16 bits are signed.
        expected.insert(expected.end(), {"@PJL SET TOPMARGIN=4464", "@PJL SET BOTTOMMARGIN=0",
                                         "@PJL SET LEFTMARGIN=-5", "@PJL SET RIGHTMARGIN=0",
                                         "@PJL SET SAVE_PAPER=ON"});
        EXPECT_EQ(stream.pjlLines, expected) << "no banner and no extra line with a setting applied";
    }
}

// An empty name in the setting counts as "not given", so the name from the earlier low-level call
// is still used.
TEST(GaroJobHeader, AnEmptyPaperNameInTheSettingKeepsTheCurrentName)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GAROLib_Low_SetPaperName(garo.get(), "ROLL_24");
    GAROLib_PrintSetting_t_ setting = rgbSetting();
    setting.PaperSizeName[0] = '\0';
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    EXPECT_EQ(decode(output).pjl.at("PAPER"), "ROLL_24");
}

TEST(GaroJobHeader, TextValuesAreCutTo32CharactersEach)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    const std::string longText(40, 'X');
    GAROLib_Low_SetPaperName(garo.get(), longText.c_str());
    GAROLib_Low_SetMachineID(garo.get(), "MACHINE");
    // 41 characters, with the Y past the cut, so 32 X must remain.
    GAROLib_Low_SetRollWidth(garo.get(), (longText + "Y").c_str());
    ASSERT_EQ(GAROLib_Low_SendJobStart(garo.get()), 0);
    const GaroStream stream = decode(output);
    EXPECT_EQ(stream.pjl.at("PAPER"), std::string(32, 'X'));
    EXPECT_EQ(stream.pjl.at("MACHINEID"), "MACHINE");
    EXPECT_EQ(stream.pjl.at("ROLLWIDTH"), std::string(32, 'X'));
}

// A line the printer cannot take whole is refused before any byte goes out,
// instead of being cut and running into the next line.
TEST(GaroJobHeader, ALineLongerThan255CharactersRefusesTheHeader)
{
    // With the 9 characters of "@PJL SET " the extra line has 259 characters. As an environment
    // value after "NAME=" it makes a line of 264.
    const std::string longName(250, 'N');
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GAROLib_Low_SetNewPJL(garo.get(), pjlEntries({longName.c_str()}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(GAROLib_Low_SendJobStart(garo.get()), GAROLIB_ERR_PRECONDITION);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("255"), std::string::npos);
    EXPECT_TRUE(output.chunks.empty());

    const char *const environment[] = {"NAME", longName.c_str()};
    GAROLib_PrintSetting_t_ setting = rgbSetting();
    setting.GAROEnv = {1, environment};
    testing::internal::CaptureStderr();
    EXPECT_EQ(GAROLib_StartPage(garo.get(), &setting), GAROLIB_ERR_PRECONDITION);
    // The text is not checked here, but the capture has to be ended, since googletest allows one
    // stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(output.chunks.empty());
}

TEST(GaroJobHeader, MissingPointersAndOutOfRangeArgumentsArePreconditionFailures)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    const char *const broken[] = {"NAME", nullptr};
    GAROLib_PrintSetting_t_ setting = rgbSetting();
    setting.GAROEnv = {1, broken};

    // One capture spans all the refused calls, so the searches below look for each argument name
    // in the joined messages.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GAROLib_Low_SendJobStart(nullptr), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_Low_SetPaperName(garo.get(), nullptr), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_Low_SetNewPJL(garo.get(), nullptr), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_InitPrintSetting(nullptr), GAROLIB_ERR_PRECONDITION);
    // Slots run from 0 to 10: 11 and -1 are refused here, and 10 is accepted below.
    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), 8, 11), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), 8, -1), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), 128, 0), GAROLIB_ERR_PRECONDITION);
    // 264 would turn into a valid 8 if it were cut to a byte before the check, so the range must
    // be tested on the full value.
    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), 264, 0), GAROLIB_ERR_PRECONDITION);
    EXPECT_EQ(GAROLib_StartPage(garo.get(), &setting), GAROLIB_ERR_PRECONDITION);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("inoutGAROLib"), std::string::npos);
    EXPECT_NE(messages.find("inPaperName"), std::string::npos);
    EXPECT_NE(messages.find("inNewPJLP"), std::string::npos);
    EXPECT_NE(messages.find("slot"), std::string::npos);

    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), 127, 10), 0);
    EXPECT_EQ(GAROLib_Low_SetPixelDepth(garo.get(), GAROLIB_DEPTH_UNUSED, 0), 0);
    // Neither the refused calls nor the accepted setters write anything.
    EXPECT_TRUE(output.chunks.empty());
}
