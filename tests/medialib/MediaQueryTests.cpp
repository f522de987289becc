// QLN_Init and the media-database queries on the standard folder, prepared the way the
// application prepares a block: create, restrict database 1 to optimize mode 4, initialise.
#include "PreparedBlockTest.h"
#include "QuillonTestSupport.h"

#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quillon::test;
namespace fixture = quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// Adds a name lookup to the prepared block. The tests reach the block through handle(), and those
// that change or compare its bytes use the block member directly.
class MediaQueries : public PreparedBlockTest
{
protected:
    // Asks for the length with a null buffer, then fetches the text. The length counts the
    // terminator: "Plain Paper" reports 12, and the final resize to 11 drops the zero. On failure
    // the text stays empty and the code goes to status, if given.
    std::string name(uint16_t database, const DEF_QLN_MEDIAID &id, const char *language, QLN_Status *status = nullptr)
    {
        uint32_t length = 0;
        QLN_Status result = QLN_MediaString(handle(), database, &id, language, nullptr, &length);
        std::string text;
        // With a length of 0, length - 1 would wrap to 4294967295, so an empty answer skips the
        // second call.
        if (result == QLN_OK && length > 0) {
            text.resize(length);
            result = QLN_MediaString(handle(), database, &id, language, text.data(), &length);
            text.resize(length - 1);
        }
        if (status)
            *status = result;
        return text;
    }
};

} // namespace

TEST_F(MediaQueries, ListsTheVisibleMediaWithTheirIds)
{
    uint16_t count = 0;
    ASSERT_EQ(QLN_MediaCount(handle(), 1, &count), QLN_OK);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(QLN_MediaCount(handle(), 2, &count), QLN_OK);
    EXPECT_EQ(count, 3);
    // The model has two databases, numbered from 1, so 3 is out of range. For the 8300 model
    // further down 2 already is.
    EXPECT_EQ(QLN_MediaCount(handle(), 3, &count), QLN_ERR_OUT_OF_RANGE);

    // Capability 41 has bit 7: the media number is repeated in the last two extended bytes.
    const DEF_QLN_MEDIAID expected[] = {kPlain, kCanvasB, kProof, kUser};
    // The library counts media from 1 and the array from 0, hence index - 1.
    for (uint16_t index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        DEF_QLN_MEDIAID id{};
        ASSERT_EQ(QLN_MediaID(handle(), 1, index, &id), QLN_OK);
        EXPECT_EQ(id.cpcaType, expected[index - 1].cpcaType);
        EXPECT_EQ(id.cpcaTypeEx, expected[index - 1].cpcaTypeEx);
        // The high byte goes to position 14 and the low byte to 15; 0x0404 becomes 4 and 4.
        EXPECT_EQ(id.cpcaTypeUnique[14], id.cpcaTypeEx >> 8);
        EXPECT_EQ(id.cpcaTypeUnique[15], id.cpcaTypeEx & 0xFF);
    }
    DEF_QLN_MEDIAID id{};
    // One past the last medium is QLN_ERROR, which ends a listing, while index 0 is an invalid
    // argument with its own code.
    EXPECT_EQ(QLN_MediaID(handle(), 1, 5, &id), QLN_ERROR);
    EXPECT_EQ(QLN_MediaID(handle(), 1, 0, &id), QLN_ERR_OUT_OF_RANGE);

    // A second block for another model, where the number is not repeated and byte 15 stays 0.
    Bytes other = prepared(fixture::standard::kModel8300);
    ASSERT_EQ(QLN_MediaID(handleOf(other), 1, 1, &id), QLN_OK);
    EXPECT_EQ(id.cpcaTypeUnique[15], 0);
    EXPECT_EQ(QLN_MediaCount(handleOf(other), 2, &count), QLN_ERR_OUT_OF_RANGE);
}

TEST_F(MediaQueries, InitHidesHintAndInkSystemMediaOfEachDatabase)
{
    uint16_t number = 0;
    // Hidden media remain in the database, but a lookup by id answers 0 for them, as if they were
    // absent.
    EXPECT_EQ(getMediaID(handle(), 1, &kPhoto, &number), 0);  // medium hint 16
    EXPECT_EQ(getMediaID(handle(), 1, &kCanvasA, &number), 0); // ink system 2
    ASSERT_EQ(getMediaID(handle(), 1, &kCanvasB, &number), 1);
    // The number is the one stored in the database, not the place in the visible list, where
    // Canvas B comes second.
    EXPECT_EQ(number, 5);
    ASSERT_EQ(getMediaIDEx(handle(), 1, 0x0404, &number), 1);
    EXPECT_EQ(number, 4);
    // Two media numbered 5: the visible one answers.
    EXPECT_EQ(name(1, kCanvasB, "EN"), "Canvas B");

    EXPECT_EQ(QLN_Init(nullptr), QLN_ERR_NULL_ARGUMENT);
    EXPECT_EQ(QLN_Terminate(nullptr), QLN_ERR_NULL_ARGUMENT);
    // A copy of the whole block shows that QLN_Terminate changes no byte of it.
    const Bytes before = block;
    EXPECT_EQ(QLN_Terminate(handle()), QLN_OK);
    EXPECT_EQ(block, before);

    // A block without media databases cannot be initialised.
    Bytes bare(28, 0);
    // The first word holds 28, the length of the whole block, so nothing follows it that could be
    // a database.
    const uint32_t header = 28;
    std::memcpy(bare.data(), &header, 4);
    EXPECT_EQ(QLN_Init(handleOf(bare)), QLN_ERROR);
}

// Starts from a created block that has not been initialised, because the changes must be in place
// before QLN_Init decides which media are visible. The call has to fail once they no longer fit
// the table.
TEST_F(MediaQueries, InitNeverWritesPastTheCpcaTable)
{
    // Show every medium of database 1: more than the table was sized for at creation.
    Bytes b = createBlock(folder.path(), fixture::standard::kModel6400);
    void *media = getDB(handleOf(b), 1);
    ASSERT_TRUE(vazo3Put_MediumMember(media, 2, 6, 0, 0, 0));  // medium hint
    ASSERT_TRUE(vazo3Put_MediumMember(media, 3, 2, 0, 0, 0));  // hidden in the file
    ASSERT_TRUE(vazo3Put_MediumMember(media, 4, 26, 0, 0, 1)); // ink system
    EXPECT_EQ(QLN_Init(handleOf(b)), QLN_ERROR);
    // A change that would part a user medium from its user block is refused.
    EXPECT_FALSE(vazo3Put_MediumMember(media, 7, 6, 0, 0, 0));
    // Member 6 is the medium hint, and 8 marks a user medium. Clearing it on the user medium 7 and
    // setting it on the ordinary medium 2 are both refused, so the link to the user blocks cannot
    // break in either direction.
    EXPECT_FALSE(vazo3Put_MediumMember(media, 2, 6, 0, 0, 8));
}

TEST_F(MediaQueries, NamesMediaInTheirLanguages)
{
    // "ENGLISH" answers like "EN". "IT" succeeds with an empty name, whereas "ZH" is reported as a
    // missing language, so an empty text alone does not mean an error. The same id in database 2
    // gives that database's own name.
    const struct {
        uint16_t database;
        DEF_QLN_MEDIAID id;
        const char *language;
        QLN_Status status;
        std::string text;
    } cases[] = {
        {1, kPlain, "JA", QLN_OK, "普通紙"},
        {1, kPlain, "EN", QLN_OK, "Plain Paper"},
        {1, kPlain, "FR", QLN_OK, "Papier ordinaire"},
        {1, kPlain, "DE", QLN_OK, "Normalpapier"},
        {1, kPlain, "KO", QLN_OK, "일반 용지"},
        {1, kPlain, "ENGLISH", QLN_OK, "Plain Paper"},
        {1, kPlain, "IT", QLN_OK, ""},
        {1, kPlain, "ZH", QLN_ERR_NO_LANGUAGE, ""},
        {1, kUser, "EN", QLN_OK, "User Fine Art"}, // its user block lists English first
        {1, kUser, "JA", QLN_OK, "ユーザー用紙"},
        {2, kPlain, "EN", QLN_OK, "MED Plain"},
        {1, kPhoto, "EN", QLN_ERR_NO_MEDIUM, ""},
        {3, kPlain, "EN", QLN_ERR_OUT_OF_RANGE, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        // Starts as an error, so that QLN_OK must really have been written by the lookup.
        QLN_Status status = QLN_ERROR;
        EXPECT_EQ(name(c.database, c.id, c.language, &status), c.text);
        EXPECT_EQ(status, c.status);
    }

    // The length passed in is the buffer's capacity; a longer text is cut and terminated.
    char text[8];
    std::memset(text, 'x', sizeof text);
    // A capacity of 4 leaves room for three letters and the terminator. The length comes back as
    // 12, the full need, so a caller can tell that the text was cut; the x at index 4 shows that
    // nothing was written past the capacity.
    uint32_t length = 4;
    EXPECT_EQ(QLN_MediaString(handle(), 1, &kPlain, "EN", text, &length), QLN_OK);
    EXPECT_EQ(length, 12u);
    EXPECT_STREQ(text, "Pla");
    EXPECT_EQ(text[4], 'x');
    // With a capacity of 0 not even a terminator is written: the P from the previous call is still
    // there.
    length = 0;
    EXPECT_EQ(QLN_MediaString(handle(), 1, &kPlain, "EN", text, &length), QLN_OK);
    EXPECT_EQ(text[0], 'P');
}

TEST_F(MediaQueries, MasksMediaPropertiesWithTheModelsCapabilities)
{
    uint16_t sources = 0;
    EXPECT_EQ(QLN_PaperSource(handle(), 1, &kPlain, 1, &sources), QLN_OK);
    EXPECT_EQ(sources, 2 | 4 | 512); // 16 is not a paper source of the model
    // The last argument selects the answer: 1 gives the full mask, 0 a narrower one, and 2 is
    // refused.
    EXPECT_EQ(QLN_PaperSource(handle(), 1, &kPlain, 0, &sources), QLN_OK);
    EXPECT_EQ(sources, 2);
    EXPECT_EQ(QLN_PaperSource(handle(), 1, &kPlain, 2, &sources), QLN_ERR_OUT_OF_RANGE);

    uint16_t finishers = 0;
    const DEF_QLN_MEDIAID nowhere = mediaId(77, 0x7777);
    // With 1 the medium is not looked up, so an unknown id still gets 15. With 0 the answer
    // depends on the medium, and the same id fails.
    EXPECT_EQ(QLN_Finisher(handle(), 1, &nowhere, 1, &finishers), QLN_OK);
    EXPECT_EQ(finishers, 15);
    EXPECT_EQ(QLN_Finisher(handle(), 1, &nowhere, 0, &finishers), QLN_ERR_NO_MEDIUM);
    EXPECT_EQ(QLN_Finisher(handle(), 1, &kPlain, 0, &finishers), QLN_OK);
    EXPECT_EQ(finishers, 1);

    // 9 is no valid answer here, so a call that left the output untouched would be noticed.
    uint32_t flag = 9;
    EXPECT_EQ(QLN_MediaMargin(handle(), 1, &kPlain, &flag), QLN_OK);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(QLN_MediaMargin(handle(), 1, &kProof, &flag), QLN_OK);
    EXPECT_EQ(flag, 0u);

    uint32_t options = 9;
    EXPECT_EQ(QLN_MediaOption(handle(), 1, &kPlain, &options), QLN_OK);
    EXPECT_EQ(options, 0u);
    uint16_t resolutionOptions = 0;
    const QLN_QUALITY draft{1, 2};
    EXPECT_EQ(QLN_ResolutionOption(handle(), 1, &kPlain, &draft, &resolutionOptions), QLN_OK);
    EXPECT_EQ(resolutionOptions, 0x5);
    // A print mode the medium lacks is QLN_ERROR, not a success with an empty mask.
    const QLN_QUALITY missing{4, 4};
    EXPECT_EQ(QLN_ResolutionOption(handle(), 1, &kPlain, &missing, &resolutionOptions), QLN_ERROR);
    EXPECT_EQ(QLN_OptimizeModeOption(handle(), 1, &kProof, &options), QLN_OK);
    EXPECT_EQ(options, 0u); // hint 0x10000 beyond capability 519
}

TEST_F(MediaQueries, AnswersQualitiesAndResolutions)
{
    // Print modes and resolutions are single bits. 3 has two bits set and is out of range in
    // either field, while 4 is well formed and fails only because the optimize block has no such
    // mode.
    const struct {
        QLN_QUALITY quality;
        QLN_Status status;
        std::vector<uint16_t> params;
    } params[] = {
        {{1, 1}, QLN_OK, {0, 0, 0, 12}},
        {{2, 1}, QLN_OK, {1, 1, 1, 12}}, // second code 2 becomes 1 (capability 531 bit 1)
        {{2, 2}, QLN_OK, {2, 1, 2, 12}},
        {{3, 1}, QLN_ERR_OUT_OF_RANGE, {}},
        {{1, 3}, QLN_ERR_OUT_OF_RANGE, {}},
        {{4, 4}, QLN_ERROR, {}}, // not a print mode of the current optimize block
    };
    for (const auto &p : params) {
        SCOPED_TRACE(std::to_string(p.quality.printMode) + "/" + std::to_string(p.quality.resolution));
        uint16_t out[4] = {};
        // Rows that fail carry no expected values, so the output is compared on success only.
        EXPECT_EQ(QLN_SupportedResoParam(handle(), 1, &kPlain, &p.quality, out), p.status);
        if (p.status == QLN_OK) {
            EXPECT_EQ(std::vector<uint16_t>(out, out + 4), p.params);
        }
    }

    uint16_t resolutions = 0;
    EXPECT_EQ(QLN_SupportedResolution(handle(), 1, &kPlain, 1, &resolutions), QLN_OK);
    EXPECT_EQ(resolutions, 1 | 2);
    // Resolution 2 of print mode 2 has input code 2, which capability 529 (3) lacks.
    EXPECT_EQ(QLN_SupportedResolution(handle(), 1, &kPlain, 2, &resolutions), QLN_OK);
    EXPECT_EQ(resolutions, 1);
    // An absent print mode succeeds here with an empty mask, unlike QLN_SupportedResoParam, which
    // reports an error for it. The malformed mode 3 is refused by both.
    EXPECT_EQ(QLN_SupportedResolution(handle(), 1, &kPlain, 4, &resolutions), QLN_OK);
    EXPECT_EQ(resolutions, 0);
    EXPECT_EQ(QLN_SupportedResolution(handle(), 1, &kPlain, 3, &resolutions), QLN_ERR_OUT_OF_RANGE);

    uint16_t modes = 9;
    EXPECT_EQ(QLN_SupportedPrintQuality(handle(), 1, &kPlain, &modes), QLN_OK);
    EXPECT_EQ(modes, 1 | 2);
    // Proof Paper's optimize hint drops print mode 4 under capability 531 bit 2.
    EXPECT_EQ(QLN_SupportedPrintQuality(handle(), 1, &kProof, &modes), QLN_OK);
    EXPECT_EQ(modes, 1 | 2);
    modes = 9;
    EXPECT_EQ(QLN_SupportedPrintQuality(nullptr, 1, &kPlain, &modes), QLN_ERR_NULL_ARGUMENT);
    // The output is cleared even when the call fails, for a null handle as well as for a hidden
    // medium, so a caller cannot count on an earlier value surviving.
    EXPECT_EQ(modes, 0);
    modes = 9;
    EXPECT_EQ(QLN_SupportedPrintQuality(handle(), 1, &kPhoto, &modes), QLN_ERR_NO_MEDIUM);
    EXPECT_EQ(modes, 0);
}

TEST_F(MediaQueries, SelectsAndReportsOptimizeModes)
{
    uint32_t modes = 0;
    uint16_t result = 0;
    // 5 is 1 | 4: the database knows optimize modes 1 and 4, of which the fixture has selected 4.
    EXPECT_EQ(QLN_DBOptimizeMode(handle(), 1, &modes, &result), QLN_OK);
    EXPECT_EQ(modes, 5u);
    EXPECT_EQ(result, 2);

    // Optimize mode 1 of Plain Paper prints in mode 4 only, so it is not offered; the block
    // stays as it was.
    const Bytes before = block;
    EXPECT_EQ(QLN_OptimizeMode(handle(), 1, &kPlain, 1, &modes, &result), QLN_OK);
    EXPECT_EQ(modes, 4u);
    EXPECT_EQ(result, 2);
    // QLN_OptimizeMode tries out a mode but must leave the selection alone, so the block is
    // compared byte for byte.
    EXPECT_EQ(block, before);
    EXPECT_EQ(QLN_OptimizeMode(handle(), 1, &kPlain, 2, &modes, &result), QLN_ERR_OUT_OF_RANGE);

    uint16_t params[2] = {9, 9};
    EXPECT_EQ(QLN_OptimizeModeDefParam(handle(), 1, &kPlain, 1, params), QLN_OK);
    EXPECT_EQ(params[0], 20);
    EXPECT_EQ(params[1], 21);
    EXPECT_EQ(QLN_OptimizeModeDefParam(handle(), 1, &kPlain, 2, params), QLN_ERROR);
    EXPECT_EQ(params[0], 0); // written also on failure
    EXPECT_EQ(QLN_OptimizeModeDefParam(handle(), 1, &kPlain, 3, params), QLN_ERR_OUT_OF_RANGE);

    // Selecting optimize mode 1 switches Plain Paper to its other optimize block.
    EXPECT_EQ(QLN_FilterOptimizeMode(handle(), 1, &kPlain, 1), QLN_OK);
    uint16_t resolutions = 0;
    EXPECT_EQ(QLN_SupportedResolution(handle(), 1, &kPlain, 1, &resolutions), QLN_OK);
    EXPECT_EQ(resolutions, 0);
    // 2 is refused as a mode the medium lacks, 8 as a value outside the range, and the two codes
    // differ.
    EXPECT_EQ(QLN_FilterOptimizeMode(handle(), 1, &kPlain, 2), QLN_ERROR);
    EXPECT_EQ(QLN_FilterOptimizeMode(handle(), 1, &kPlain, 8), QLN_ERR_OUT_OF_RANGE);
    uint16_t count = 0;
    EXPECT_EQ(QLN_DBFilterOptimizeMode(handle(), 1, 8, &count), QLN_ERR_OUT_OF_RANGE);
    // 0 is refused like 8; it does not clear the filter.
    EXPECT_EQ(QLN_DBFilterOptimizeMode(handle(), 1, 0, &count), QLN_ERR_OUT_OF_RANGE);
    EXPECT_EQ(QLN_DBFilterOptimizeMode(handle(), 1, 1, &count), QLN_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(MediaQueries, ReadsCustomMediaThroughTheirDatabaseMedia)
{
    // The last number of a row picks the id to match: 0 the first id, 1 the alternative behind it.
    // With 2 the entry matches nothing, although 0x0101 exists in the database.
    appendCustomMedia(block, {
        {0xFF10, "My Paper", "Mein Papier", "DE", 0x0101, 0, 0},  // base: Plain Paper
        {0xFF11, "Ignored", "", "", 0x0101, 0, 2},                // matches nothing
        {0xFF12, "Alt", "", "", 0x9999, 0x0404, 1},              // alternative: Proof Paper
        {0xFF13, std::string(70, 'n'), "", "EN", 0x0101, 0, 0}, // name without terminator
    });
    EXPECT_EQ(getCustomMediaCount(handle()), 4u);
    EXPECT_EQ(getCustomMediaValidCount(handle()), 3u);
    // This index counts the valid entries only, from 1. Entry 0xFF11 is skipped, so 0xFF12 is
    // second although it was added third.
    EXPECT_EQ(getCustomMediaValidIDAtIndex(handle(), 2), 0xFF12);
    EXPECT_EQ(getCustomMediaValidIDAtIndex(handle(), 4), 0);
    EXPECT_EQ(getCustomMediaBaseID(handle(), 0xFF10), 0x0101);
    EXPECT_EQ(getCustomMediaBaseID(handle(), 0xFF11), 0);
    // This index counts every entry, the unmatched one included, so 0xFF12 is at 3 here. Mixing up
    // the two kinds of index would give the wrong medium.
    EXPECT_EQ(getCustomMediaBaseIDAtIndex(handle(), 3), 0x0404);
    EXPECT_EQ(getCustomMediaBaseIDAtIndex(handle(), 5), 0);

    uint16_t count = 0;
    ASSERT_EQ(QLN_MediaCount(handle(), 1, &count), QLN_OK);
    // Four visible media of the database plus three valid custom ones. The custom media come last,
    // at 5 to 7, so 8 is past the end.
    EXPECT_EQ(count, 4 + 3);
    DEF_QLN_MEDIAID id{};
    ASSERT_EQ(QLN_MediaID(handle(), 1, 5, &id), QLN_OK);
    EXPECT_EQ(id.cpcaType, QLN_CUSTOM_MEDIA_TYPE);
    EXPECT_EQ(id.cpcaTypeEx, 0xFF10);
    EXPECT_EQ(QLN_MediaID(handle(), 1, 8, &id), QLN_ERROR);

    uint16_t sources = 0;
    EXPECT_EQ(QLN_PaperSource(handle(), 1, &id, 1, &sources), QLN_OK);
    // The custom medium has no sources of its own and answers with those of its base, Plain Paper.
    EXPECT_EQ(sources, 2 | 4 | 512);
    const DEF_QLN_MEDIAID alternative = mediaId(50, 0xFF12);
    uint32_t flag = 9;
    EXPECT_EQ(QLN_MediaMargin(handle(), 1, &alternative, &flag), QLN_OK);
    EXPECT_EQ(flag, 0u); // Proof Paper's
    // 0xFF11 is stored but has no base medium and 0xFF99 is not stored at all; both give the same
    // error.
    for (uint16_t unknown : {0xFF11, 0xFF99}) {
        const DEF_QLN_MEDIAID nothing = mediaId(50, unknown);
        EXPECT_EQ(QLN_PaperSource(handle(), 1, &nothing, 1, &sources), QLN_ERR_NO_MEDIUM);
        EXPECT_EQ(QLN_MediaString(handle(), 1, &nothing, "EN", nullptr, &flag), QLN_ERR_NO_MEDIUM);
    }

    // The second name is used when the language asked for is the entry's own, here DE; EN falls to
    // the first name.
    EXPECT_EQ(name(1, id, "DE"), "Mein Papier");
    EXPECT_EQ(name(1, id, "EN"), "My Paper");
    // The stored name has no terminator, so reading has to stop by itself: of the 70 letters 65
    // come back.
    EXPECT_EQ(name(1, mediaId(50, 0xFF13), "JA"), std::string(65, 'n'));
    char text[4] = {'x', 'x', 'x', 'x'};
    uint32_t length = 3;
    EXPECT_EQ(QLN_MediaString(handle(), 1, &id, "EN", text, &length), QLN_OK);
    // 9 is the full need, 8 letters and a terminator, although the capacity of 3 leaves room for
    // "My" only. Custom names follow the same cutting rule as database names.
    EXPECT_EQ(length, 9u);
    EXPECT_STREQ(text, "My");
}
