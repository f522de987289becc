/*
 * Sends images through GAROLib_SendImageData into a recording output and checks the command stream
 * that results, once byte for byte and otherwise mostly through a decoder that turns it back into
 * commands and rows. A band source hands over the planes through a read callback, which the
 * library calls until a band comes back empty or the read fails. The usual order is start page,
 * send image, end page, end data; some tests leave out the closing calls or set up the handle
 * through low-level setters instead. Randomly filled rows come from fixed seeds, so a failure can
 * be repeated.
 */
#include "GaroStreamDecoder.h"
#include "GaroTestOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using garotest::GaroStream;
using garotest::GaroStreamDecoder;
using Bytes = std::vector<uint8_t>;
using Codes = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// The slots that go with rgbSetting(). The tests address a source's planes by position from 0, not
// by these slot numbers.
const std::vector<int> rgbSlots = {8, 9, 10};

// Passed by reference into printPage, which returns void because the ASSERT macros require it. A
// failed ASSERT there leaves only that function, so stream may still be empty when the test goes
// on.
struct ImageRun
{
    GaroTestOutput output;
    int32_t status = 0;
    GaroStream stream;
};

// One page with one image, decoded back.
void printPage(ImageRun &run, GaroBandSource &source, int32_t compression, int32_t blankRows,
               const GAROLib_PrintSetting_t_ &setting)
{
    const GaroHandle garo = makeGaro(run.output, 65534);
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    // The status is kept rather than asserted because the read failure test expects an error here,
    // while the page and the job must still close with 0.
    run.status = GAROLib_SendImageData(garo.get(), 0, 0, compression, blankRows, &source, &GaroBandSource::read);
    ASSERT_EQ(GAROLib_EndPage(garo.get(), 0), 0);
    ASSERT_EQ(GAROLib_EndData(garo.get()), 0);
    // The decoder needs the row length from outside to fill a row back up when its white tail was
    // not sent.
    run.stream = GaroStreamDecoder::decode(run.output.bytes(), size_t(source.rowBytes));
}

// The command codes from the page command on (after the header and reset).
Codes pageCodes(const GaroStream &stream)
{
    // The codes carry no values, so "&aN" matches whatever number the page command has. Without a
    // page command the result is empty.
    const Codes all = stream.codes();
    const auto page = std::find(all.begin(), all.end(), "&aN");
    return Codes(page, all.end());
}

// Values come in stream order. A command without a number counts as -1, which keeps it apart from
// an explicit 0 such as that of "*b0W".
std::vector<int64_t> valuesOf(const GaroStream &stream, const std::string &code)
{
    std::vector<int64_t> values;
    for (const auto &command : stream.commands) {
        if (command.code == code)
            values.push_back(command.value.value_or(-1));
    }
    return values;
}

// The first list goes to plane 0, the next to plane 1. Nothing checks the sizes: there must be no
// more lists than planes, and no list longer than a row.
void fillRow(GaroBandSource &source, int32_t row, std::initializer_list<Bytes> planes)
{
    size_t plane = 0;
    for (const Bytes &bytes : planes)
        std::copy(bytes.begin(), bytes.end(), source.row(plane++, row));
}

void fillWhite(GaroBandSource &source, uint8_t white = 0xFF)
{
    for (Bytes &plane : source.planes)
        std::fill(plane.begin(), plane.end(), white);
}

// Rows of every kind the encoder tells apart, picked at random: white,
// noise, flat steps, a white tail, the row above with a few changes.
void fillRowsOfEveryKind(GaroBandSource &source, std::mt19937 &random, uint8_t white)
{
    // Rows are filled from the top down because the last kind copies the row above. The number and
    // order of the random draws decide the content of later rows, so a change to either
    // invalidates the digests in RowsCompressedSideBySideMakeTheSameStream.
    const int32_t rowBytes = source.rowBytes;
    for (int32_t row = 0; row < source.rows; ++row) {
        // Drawn once per row, so the planes of a row share a kind though their bytes differ.
        const int kind = int(random() % 5);
        for (size_t plane = 0; plane < source.planes.size(); ++plane) {
            uint8_t *bytes = source.row(plane, row);
            for (int32_t at = 0; at < rowBytes; ++at) {
                switch (kind) {
                case 0: bytes[at] = white; break;
                case 1: bytes[at] = uint8_t(random()); break;
                // Gives runs of 37 equal bytes: in row 1 of plane 1, bytes 37 to 73 are (1 + 1) *
                // 2 = 4.
                case 2: bytes[at] = uint8_t((at / 37 + row) * (plane + 1)); break;
                // With 101 bytes a row, bytes 0 to 50 count upwards and 51 to 100 are white.
                case 3: bytes[at] = at > rowBytes / 2 ? white : uint8_t(at); break;
                default:
                    // Row 0 has nothing above it and gets a ramp instead.
                    bytes[at] = row > 0 ? source.row(plane, row - 1)[at] : uint8_t(at);
                    // About one byte in twenty is redrawn, which leaves short differences between
                    // long equal stretches for the delta method.
                    if (random() % 20 == 0)
                        bytes[at] = uint8_t(random());
                }
            }
        }
    }
}

// Task runners that differ from one after the other in every way allowed:
// backwards on the calling thread, and on four threads at once.
struct TaskRuns
{
    // Sums the indexes run over all calls, so a test can tell that the library used the runner at
    // all.
    std::atomic<int> tasks = 0;

    // For a count of 3 the order is 2, 1, 0, so a task that needs the result of an earlier one
    // gives a different stream.
    static void backwards(void *context, GAROLib_TaskFunc_t_ task, void *taskContext, int32_t count)
    {
        for (int32_t index = count - 1; index >= 0; --index)
            task(taskContext, index);
        static_cast<TaskRuns *>(context)->tasks += count;
    }

    // The calling thread and up to three more, each taking the next index.
    static void onFourThreads(void *context, GAROLib_TaskFunc_t_ task, void *taskContext, int32_t count)
    {
        // The post-increment hands each index to exactly one thread. Each thread also draws one
        // index past the end before it stops: with a count of 5 and four threads, next finishes at
        // 9.
        std::atomic<int32_t> next = 0;
        const auto work = [&] {
            for (int32_t index = next++; index < count; index = next++)
                task(taskContext, index);
        };
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread works too: a count of 1 starts no thread, and a
        // count of 3 starts two.
        for (int32_t thread = 1; thread < std::min(count, 4); ++thread)
            threads.emplace_back(work);
        work();
        // All threads must be joined before returning, since they use next and work on this stack
        // frame and the caller takes the return to mean that every task is done.
        for (std::thread &thread : threads)
            thread.join();
        static_cast<TaskRuns *>(context)->tasks += count;
    }
};

} // namespace

TEST(GaroImage, APageIsWrittenByteForByte)
{
    // The arguments are slots, width, bytes per row, rows and rows per band, so the 3 rows come as
    // bands of 2 and 1. That covers a first row in method 2, a following row in method 3 and the
    // return to method 2 at the next band.
    GaroBandSource source(rgbSlots, 4, 4, 3, 2);
    fillRow(source, 0, {{0x10, 0x10, 0x10, 0x10}, {0x20, 0x21, 0x22, 0x23}, {0xFF, 0xFF, 0xFF, 0xFF}});
    fillRow(source, 1, {{0x10, 0x10, 0x10, 0x11}, {0x20, 0x21, 0x22, 0x23}, {0xFF, 0xFF, 0xFF, 0xFF}});
    fillRow(source, 2, {{0x01, 0x02, 0x03, 0x04}, {0x05, 0x05, 0x05, 0x05}, {0xFF, 0xFF, 0xFF, 0xFF}});
    ImageRun run;
    printPage(run, source, 256, 1, rgbSetting());
    ASSERT_EQ(run.status, 0);

    const std::string text = run.output.text();
    // The literal is split because E is a hex digit and would be taken into the escape before it.
    const std::string page = "\x1b%0A\x1b"
                             "E\x1b&a1N";
    const size_t start = text.find(page);
    ASSERT_NE(start, std::string::npos) << "header, reset and page command follow each other";
    EXPECT_EQ(text.rfind("\x1b%-12345X@PJL\n", 0), 0u);
    // In method 2, FD 10 repeats 10 four times (257 - 0xFD) and 03 announces four literal bytes.
    // In method 3, 03 11 puts one byte, 11, at offset 3, and unchanged planes have length 0. V
    // carries each plane but the last, which goes with W. The s suffix matters: the configuration
    // contains a zero byte, at which a plain literal would end. The later pieces have none and can
    // be appended as they are.
    const std::string expected = "\x1b&a1N\x1b*t600R\x1b*v6W\x02\x03\x00\x08\x08\x08\x1b*r1A\x1b*b2M"s
                                 + "\x1b*b2V\xFD\x10\x1b*b5V\x03\x20\x21\x22\x23\x1b*b2W\xFD\xFF"
                                 + "\x1b*b3M\x1b*b2V\x03\x11\x1b*b0V\x1b*b0W"
                                 + "\x1b*b2M\x1b*b5V\x03\x01\x02\x03\x04\x1b*b2V\xFD\x05\x1b*b2W\xFD\xFF"
                                 + "\x1b*rC\x1b$E\x1b%-12345X";
    // The search for the escape and "&" gives offset 6, the page command. Comparing up to the end
    // of the text also catches surplus bytes after the job's end.
    EXPECT_EQ(text.substr(start + page.find("\x1b&")), expected);
}

TEST(GaroImage, AllWhiteBandsSendOnlyTheRasterStartAndEnd)
{
    // 40 rows in bands of 16 arrive as 16, 16 and 8, then comes the empty read. Skipped rows are
    // announced only ahead of a row that is sent, so no "*bY" appears here.
    GaroBandSource source(rgbSlots, 64, 64, 40, 16);
    fillWhite(source);
    ImageRun run;
    printPage(run, source, 256, 1, rgbSetting());
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.stream.ok()) << run.stream.error;
    EXPECT_EQ(pageCodes(run.stream), (Codes{"&aN", "*tR", "*vW", "*rA", "*bM", "*rC", "$E", "%X"}));
    EXPECT_EQ(source.reads, 4) << "three bands and the empty one that ends the image";
}

TEST(GaroImage, WhiteRowsAreSkippedAndTheNextRowStartsAfresh)
{
    // Band of 4 rows: colour, white, white | white, colour, same colour.
    GaroBandSource source(rgbSlots, 8, 8, 6, 3);
    fillWhite(source);
    // Rows 0, 4 and 5 get this content. Row 4 follows the skip and row 5 repeats it, which makes
    // row 5 a delta with no changes.
    const Bytes colour = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const int32_t row : {0, 4, 5})
        fillRow(source, row, {colour, colour, colour});
    ImageRun run;
    printPage(run, source, 256, 1, rgbSetting());
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.stream.ok()) << run.stream.error;
    EXPECT_EQ(pageCodes(run.stream), (Codes{"&aN", "*tR", "*vW", "*rA", "*bM", "*bV", "*bV", "*bW", "*bY", "*bV",
                                            "*bV", "*bW", "*bM", "*bV", "*bV", "*bW", "*rC", "$E", "%X"}));
    // Rows 1 and 2 close the first band and row 3 opens the second. They stay pending until row 4
    // and then go out as one count of 3.
    EXPECT_EQ(valuesOf(run.stream, "*bY"), (std::vector<int64_t>{3})) << "the count carries across bands";
    // Method 2 is still in force from row 0, so row 4 needs no new "*bM"; only row 5 switches to
    // 3.
    EXPECT_EQ(valuesOf(run.stream, "*bM"), (std::vector<int64_t>{2, 3}))
        << "the row after the skip is sent in method 2 though it is not a band's first row";
    EXPECT_EQ(valuesOf(run.stream, "*bW").back(), 0) << "a row equal to its predecessor is empty in method 3";

    const auto &image = run.stream.images.at(0);
    // The decoder puts skipped rows back as white ones, so all 6 can be compared with the source.
    ASSERT_EQ(image.rowCount(), 6u);
    for (int32_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(image.planes[1][size_t(row)], Bytes(source.row(1, row), source.row(1, row) + 8));
    }
}

TEST(GaroImage, RunLengthRowsDropTheirWhiteTailAndWhitePlanesAreEmpty)
{
    // Without its tail the first plane is 00 00 00 07: a run of three zeros takes 2 bytes and the
    // literal 07 another 2, which makes 4. The last plane keeps 01 02 behind one count byte, which
    // makes 3. Request 256 differs: there a white plane is written out as a run, as
    // APageIsWrittenByteForByte shows.
    GaroBandSource source(rgbSlots, 6, 6, 1, 1);
    fillRow(source, 0, {{0x00, 0x00, 0x00, 0x07, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                        {0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}});
    ImageRun run;
    printPage(run, source, 2, 0, rgbSetting());
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.stream.ok()) << run.stream.error;
    EXPECT_EQ(valuesOf(run.stream, "*bV"), (std::vector<int64_t>{4, 0}));
    EXPECT_EQ(valuesOf(run.stream, "*bW"), (std::vector<int64_t>{3}));
    EXPECT_EQ(valuesOf(run.stream, "*bM"), (std::vector<int64_t>{2}));
    EXPECT_EQ(run.stream.images.at(0).planes[2][0], (Bytes{0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(GaroImage, RequestsAndModesOutsideTheirRangesAreRefused)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GaroBandSource source(rgbSlots, 4, 4, 1, 1);
    // The other tests send requests 0, 2, 3 and 256; these values lie next to them or between
    // them.
    for (const int32_t request : {1, 4, 255, 257, -1}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, request, 0, &source, &GaroBandSource::read),
                  GAROLIB_ERR_REQUEST);
    }
    EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 2, &source, &GaroBandSource::read), GAROLIB_ERR_REQUEST);
    // Both kinds of bad argument are refused before a band is read or a byte is written.
    EXPECT_TRUE(output.chunks.empty());
    EXPECT_EQ(source.reads, 0);

    // Comes after the check of reads because the width is known only once the callback has
    // delivered a band.
    source.width = 0;
    EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 0, &source, &GaroBandSource::read), GAROLIB_ERR_REQUEST)
        << "a band with rows but no width";
}

TEST(GaroImage, Request3IsTheSameAs256)
{
    std::vector<Bytes> streams;
    for (const int32_t request : {3, 256}) {
        // Built anew for each request, since reading moves the source on to its end.
        GaroBandSource source(rgbSlots, 16, 16, 8, 4);
        for (size_t plane = 0; plane < 3; ++plane) {
            // A slow ramp: plane 0 starts 0, 0, 0, 1, 1, 2, 2, 3, which mixes short runs with
            // changes.
            for (size_t at = 0; at < source.planes[plane].size(); ++at)
                source.planes[plane][at] = uint8_t(at * (plane + 3) / 7);
        }
        ImageRun run;
        printPage(run, source, request, 1, rgbSetting());
        ASSERT_EQ(run.status, 0);
        streams.push_back(run.output.bytes());
    }
    EXPECT_EQ(streams[0], streams[1]);
}

TEST(GaroImage, EveryImageAnnouncesItsMethodAgain)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    const GAROLib_PrintSetting_t_ setting = rgbSetting();
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    // The two rows of an image form one band and use methods 2 and 3. The second image must
    // announce 2 again instead of building on the 3 that the first one left in force.
    for (int image = 0; image < 2; ++image) {
        GaroBandSource source(rgbSlots, 4, 4, 2, 2);
        ASSERT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 0, &source, &GaroBandSource::read), 0);
    }
    // The page and the job are still open here; the bytes of both images must already have reached
    // the output.
    const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 4);
    ASSERT_TRUE(stream.ok()) << stream.error;
    EXPECT_EQ(valuesOf(stream, "*bM"), (std::vector<int64_t>{2, 3, 2, 3}));
    EXPECT_EQ(stream.images.size(), 2u);
}

TEST(GaroImage, PositionAndUnequalResolutionsGoBeforeTheConfiguration)
{
    GaroTestOutput output;
    const GaroHandle garo = makeGaro(output);
    GAROLib_PrintSetting_t_ setting = rgbSetting();
    // Only one resolution changes. Equal ones share a single "*tR", as in
    // APageIsWrittenByteForByte; unequal ones need "$rX" and "$rY".
    setting.HResolution = 1200;
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    // A source without rows still gets its position, configuration, method and raster end, which
    // is all this test looks at.
    GaroBandSource source(rgbSlots, 4, 4, 0, 1);
    ASSERT_EQ(GAROLib_SendImageData(garo.get(), 0, 7, 0, 0, &source, &GaroBandSource::read), 0);
    const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 4);
    ASSERT_TRUE(stream.ok()) << stream.error;
    EXPECT_EQ(pageCodes(stream), (Codes{"&aN", "*pX", "*pY", "$rX", "$rY", "*vW", "*rA", "*bM", "*rC"}));
    EXPECT_EQ(valuesOf(stream, "*pY"), (std::vector<int64_t>{7}));
    EXPECT_EQ(valuesOf(stream, "$rX"), (std::vector<int64_t>{1200}));
    EXPECT_EQ(valuesOf(stream, "*bM"), (std::vector<int64_t>{0})) << "unencoded rows";
}

TEST(GaroImage, ConfigurationCommandFollowsColorModeAndPrinterColors)
{
    // PrinterColors matters for modes 6 and 7 here, while mode 3 gives the same bytes with 0 and
    // 12. Mode 7 with 8 matches mode 9, and with 12 it matches mode 11. Mode 6 grows from 10 to 14
    // bytes with either value.
    const struct
    {
        int colorMode;
        int printerColors;
        Bytes configuration;
    } cases[] = {
        {1, 0, {2, 1, 0, 0, 0, 0, 8, 0, 0, 0}},
        {2, 0, {2, 1, 0, 0, 0, 0, 10, 0, 0, 0}},
        {3, 0, {2, 3, 0, 8, 8, 8}},
        {3, 12, {2, 3, 0, 8, 8, 8}},
        {4, 0, {2, 3, 0, 10, 10, 10}},
        {5, 0, {3, 4, 0, 0, 0, 0, 8, 8, 8, 8}},
        {6, 0, {5, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
        {6, 8, {5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {6, 12, {5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {7, 0, {5, 4, 0, 0, 0, 0, 1, 1, 1, 1}},
        {7, 8, {5, 7, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
        {7, 12, {5, 11, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {8, 0, {5, 6, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {9, 0, {5, 7, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
        {10, 0, {5, 8, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {11, 0, {5, 11, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {12, 0, {5, 7, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE("ColorMode " + std::to_string(testCase.colorMode) + ", PrinterColors "
                     + std::to_string(testCase.printerColors));
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        GAROLib_PrintSetting_t_ setting = rgbSetting();
        setting.ColorMode = uint8_t(testCase.colorMode);
        setting.PrinterColors = uint8_t(testCase.printerColors);
        ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
        // With no slots and no rows the image ends at the first read, so one source serves every
        // color mode without matching its planes.
        GaroBandSource empty({}, 0, 0, 0, 1);
        ASSERT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 1, &empty, &GaroBandSource::read), 0);
        const GaroStream stream = GaroStreamDecoder::decode(output.bytes(), 0);
        ASSERT_TRUE(stream.ok()) << stream.error;
        const auto command = std::find_if(stream.commands.begin(), stream.commands.end(),
                                          [](const auto &c) { return c.code == "*vW"; });
        // Must be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(command, stream.commands.end());
        EXPECT_EQ(command->data, testCase.configuration);
    }
}

// Rows rendered in several formats and with every compression go through the
// encoder and come back from the decoder unchanged.
TEST(GaroImage, RenderedRowsDecodeBackExactly)
{
    const struct
    {
        int colorMode;
        std::vector<int> slots;
        int depth;
    } formats[] = {
        {3, {8, 9, 10}, 8},
        {1, {0}, 8},
        {5, {0, 1, 3, 5}, 8},
        {9, {0, 1, 2, 3, 4, 5, 6}, 1},
    };
    std::mt19937 random(1251);
    for (const auto &format : formats) {
        for (const int32_t request : {0, 2, 256}) {
            for (const int32_t blankRows : {0, 1}) {
                SCOPED_TRACE("ColorMode " + std::to_string(format.colorMode) + ", request " + std::to_string(request)
                             + ", blank rows " + std::to_string(blankRows));
                const int32_t width = 100 + int32_t(random() % 300);
                // Rounds up to whole bytes: at depth 1 a width of 101 takes (101 + 7) / 8 = 13
                // bytes, at depth 8 it takes 101.
                const int32_t rowBytes = (width * format.depth + 7) / 8;
                const int32_t rows = 60;
                GaroBandSource source(format.slots, width, rowBytes, rows, 1 + int32_t(random() % 25));
                // White depends on the format: 0xFF for modes up to 4 and 0x00 above. With the
                // wrong value the blank-row cases would hardly meet a white row.
                const uint8_t white = format.colorMode <= 4 ? 0xFF : 0x00;
                fillRowsOfEveryKind(source, random, white);
                GAROLib_PrintSetting_t_ setting = rgbSetting();
                setting.ColorMode = uint8_t(format.colorMode);
                ImageRun run;
                printPage(run, source, request, blankRows, setting);
                ASSERT_EQ(run.status, 0);
                ASSERT_TRUE(run.stream.ok()) << run.stream.error;
                ASSERT_EQ(run.stream.images.size(), 1u);
                const auto &image = run.stream.images[0];
                // White rows at the end of an image are never announced.
                ASSERT_LE(image.rowCount(), size_t(rows));
                for (size_t plane = 0; plane < format.slots.size(); ++plane) {
                    for (int32_t row = 0; row < rows; ++row) {
                        const Bytes expected(source.row(plane, row), source.row(plane, row) + rowBytes);
                        // Rows past the decoded ones pass only if the source is white there, so a
                        // coloured row lost at the end still fails.
                        if (size_t(row) < image.rowCount())
                            ASSERT_EQ(image.planes[plane][size_t(row)], expected) << "plane " << plane << " row " << row;
                        else
                            ASSERT_EQ(expected, Bytes(size_t(rowBytes), white)) << "row " << row << " is missing";
                    }
                }
            }
        }
    }
}

// Rows compressed side by side, in any order, make the stream of rows
// compressed one after the other, which is the stream the encoder wrote when
// it compressed every row in turn into one buffer (its digest): bands taller
// than a group of rows and short ones, white rows at the edges of tasks and
// groups, every request.
TEST(GaroImage, RowsCompressedSideBySideMakeTheSameStream)
{
    const struct
    {
        const char *name;
        GAROLib_UserRunTasksFunc_t_ run;
    } runners[] = {{"backwards", &TaskRuns::backwards}, {"on four threads", &TaskRuns::onFourThreads}};
    // FNV-1a of the stream, by band rows, request and blank-row mode in the loops' order.
    const uint64_t digests[] = {0xe80c524a5a31b261, 0x3bcc0bd9894cc828, 0xd7bc8e464647180d, 0xd46f5e112a881dbf,
                                0xc112182b7311c92f, 0x7c618b24ebc5a2f4, 0xaa2c70f78d84edd1, 0x8e0a349d0549e602,
                                0xfd58aac1ff20f0a9, 0x926481def77e8445, 0xc764bffa869d7111, 0xee26068a6d0e01ef};
    // The 64-bit FNV-1a hash starts from its offset basis, XORs each byte in and multiplies by the
    // prime; the unsigned product wraps as intended.
    const auto digestOf = [](const Bytes &bytes) {
        uint64_t digest = 0xcbf29ce484222325u;
        for (const uint8_t byte : bytes)
            digest = (digest ^ byte) * 0x100000001b3u;
        return digest;
    };
    // Moves on once per combination: 2 band sizes, 3 requests and 2 blank-row modes use up the 12
    // digests. The loops must keep this order, also because one generator supplies the rows for
    // all of them.
    const uint64_t *digest = digests;
    std::mt19937 random(4711);
    for (const int32_t bandRows : {150, 7}) {
        for (const int32_t request : {0, 2, 256}) {
            for (const int32_t blankRows : {0, 1}) {
                SCOPED_TRACE("band rows " + std::to_string(bandRows) + ", request " + std::to_string(request)
                             + ", blank rows " + std::to_string(blankRows));
                GaroBandSource source(rgbSlots, 101, 101, 200, bandRows);
                fillRowsOfEveryKind(source, random, 0xFF);
                // White just before a task's first row, a group's first row and a band's.
                for (const int32_t row : {3, 63, 127, 149})
                    fillRow(source, row, {Bytes(101, 0xFF), Bytes(101, 0xFF), Bytes(101, 0xFF)});

                // Used for each runner on the same source. It checks with EXPECT because ASSERT
                // cannot be used in a function that returns a value.
                const auto streamOf = [&](GAROLib_UserRunTasksFunc_t_ run, TaskRuns *runs) {
                    // Rewinds the source; without this, a second run would find no rows left.
                    source.nextRow = 0;
                    GaroTestOutput output;
                    const GaroHandle garo = makeGaro(output, 65534);
                    GAROLib_SetTaskRunner(garo.get(), runs, run);
                    const GAROLib_PrintSetting_t_ setting = rgbSetting();
                    EXPECT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
                    EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, request, blankRows, &source,
                                                    &GaroBandSource::read),
                              0);
                    EXPECT_EQ(GAROLib_EndData(garo.get()), 0);
                    return output.bytes();
                };
                // Without a runner the library compresses the rows itself, which gives the
                // reference for both runners.
                const Bytes oneAfterTheOther = streamOf(nullptr, nullptr);
                // The pointer advances even on a mismatch, so one wrong digest does not shift the
                // ones after it.
                EXPECT_EQ(digestOf(oneAfterTheOther), *digest++);
                for (const auto &runner : runners) {
                    SCOPED_TRACE(runner.name);
                    TaskRuns runs;
                    EXPECT_EQ(streamOf(runner.run, &runs), oneAfterTheOther);
                    // Equal streams alone would also result if the runner were ignored.
                    EXPECT_GT(runs.tasks, 0) << "the rows went through the runner";
                }
            }
        }
    }
}

TEST(GaroImage, AReadFailureStopsTheImageWithoutItsEnd)
{
    GaroBandSource source(rgbSlots, 4, 4, 8, 2);
    // printPage still asserts that ending the page and the job gives 0: a failed read ends the
    // image but leaves the job usable, unlike the refused write in the next test.
    source.failAtRead = 2;
    ImageRun run;
    printPage(run, source, 256, 1, rgbSetting());
    EXPECT_EQ(run.status, source.failStatus);
    // Only the codes are taken and ok() is not asked, since this image has no end command.
    const Codes codes = GaroStreamDecoder::decode(run.output.bytes(), 4).codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "*rC"), 0);
}

TEST(GaroImage, ARefusedWriteStopsTheImageAndFailsTheJob)
{
    GaroTestOutput output;
    output.refuseChunk = 3;
    const GaroHandle garo = makeGaro(output, 1000);
    const GAROLib_PrintSetting_t_ setting = rgbSetting();
    GaroBandSource source(rgbSlots, 500, 500, 40, 8);
    // Neighbouring bytes differ by 138 modulo 251 (0, 138, 25, 163), so there are no runs to
    // shorten, and no value reaches the 0xFF of white. The output is thus large enough to reach
    // the refused chunk within the image.
    for (Bytes &plane : source.planes) {
        for (size_t at = 0; at < plane.size(); ++at)
            plane[at] = uint8_t(at * 7919 % 251);
    }
    ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
    EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 1, &source, &GaroBandSource::read), output.refusalStatus);
    // The refusal sticks to the handle: both closing calls repeat its status, and the chunk count
    // below shows that they wrote nothing more.
    EXPECT_EQ(GAROLib_EndPage(garo.get(), 0), output.refusalStatus);
    EXPECT_EQ(GAROLib_EndData(garo.get()), output.refusalStatus);
    EXPECT_EQ(output.chunks.size(), 3u);
}

TEST(GaroImage, BandsThatBreakTheRowContractArePreconditionFailures)
{
    const struct
    {
        const char *name;
        int32_t rowBytes;
        bool withData;
    } cases[] = {
        {"rows longer than the width allows", 9, true},
        {"rows without data", 8, false},
    };
    // At 8 bits a pixel, a width of 8 allows 8 bytes a row, so 9 is one too many.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output);
        const GAROLib_PrintSetting_t_ setting = rgbSetting();
        ASSERT_EQ(GAROLib_StartPage(garo.get(), &setting), 0);
        GaroBandSource source(rgbSlots, 8, testCase.rowBytes, 2, 2);
        struct Context
        {
            GaroBandSource *source;
            bool withData;
        } context{&source, testCase.withData};
        // Captures nothing so that it converts to a plain function pointer; the source and the
        // flag travel through the opaque pointer. The real read runs first, as it would otherwise
        // set the removed pointer again. Slot 9 is the middle plane, so checking only the first
        // one would not be enough.
        const auto read = [](void *opaque, GAROLib_RowBuffer_t_ buffers[GAROLIB_PLANE_SLOTS]) -> int32_t {
            auto *c = static_cast<Context *>(opaque);
            const int32_t status = GaroBandSource::read(c->source, buffers);
            if (!c->withData)
                buffers[9].Data = nullptr;
            return status;
        };
        // The capture lasts until GetCapturedStderr below. It keeps the expected report out of the
        // test log and lets the test require that there is one.
        testing::internal::CaptureStderr();
        EXPECT_EQ(GAROLib_SendImageData(garo.get(), 0, 0, 256, 1, &context, read), GAROLIB_ERR_PRECONDITION);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    }
}

// Low-level settings and bands of every shape: the library answers a status
// and never reads or writes outside the buffers (checked by the sanitizer build).
TEST(GaroImage, HostileSettingsAndBandsNeverLeaveTheBuffers)
{
    std::mt19937 random(936);
    // Shares the test's generator by pointer, so one sequence drives settings and bands. memory
    // owns the bytes that the row buffers point to.
    struct Hostile
    {
        std::mt19937 *random;
        int bands = 0;
        std::vector<Bytes> memory;
    };
    const auto read = [](void *opaque, GAROLib_RowBuffer_t_ buffers[GAROLIB_PLANE_SLOTS]) -> int32_t {
        auto *h = static_cast<Hostile *>(opaque);
        // Returning with the buffers untouched means an empty band: with bands at 2, two bands are
        // delivered and the third call ends the image.
        if (h->bands-- <= 0)
            return 0;
        std::mt19937 &r = *h->random;
        // Frees the previous band, so a library that still used its rows after asking for the next
        // would be caught by the sanitizer.
        h->memory.assign(GAROLIB_PLANE_SLOTS, {});
        for (int slot = 0; slot < GAROLIB_PLANE_SLOTS; ++slot) {
            if (r() % 4 == 0)
                continue;
            GAROLib_RowBuffer_t_ &buffer = buffers[slot];
            // Rows run from -2 to 5, row bytes from -5 to 34 and widths from -3 to 36, each drawn
            // independently, so that they often contradict one another.
            buffer.Rows = int32_t(r() % 8) - 2;
            buffer.RowBytes = int32_t(r() % 40) - 5;
            buffer.Width = int32_t(r() % 40) - 3;
            // Negative values count as 0 so that the product cannot turn into a huge size. The
            // memory is exactly as large as announced, which makes a read past its end visible.
            const size_t size = size_t(std::max(buffer.Rows, 0)) * size_t(std::max(buffer.RowBytes, 0));
            Bytes &bytes = h->memory[size_t(slot)];
            bytes.resize(size);
            for (uint8_t &byte : bytes)
                byte = r() % 3 == 0 ? 0xFF : uint8_t(r());
            // Rows without bytes still point somewhere: a slot with rows must have data.
            buffer.Data = size > 0 ? bytes.data() : reinterpret_cast<const uint8_t *>("");
        }
        return 0;
    };
    const char colorSpaces[] = {'f', 'g', 0, 'x'};
    const int32_t requests[] = {0, 2, 3, 256};
    // Precondition reports go to stderr and stay visible there, as would a sanitizer's report.
    for (int round = 0; round < 400; ++round) {
        GaroTestOutput output;
        const GaroHandle garo = makeGaro(output, int32_t(random() % 64));
        // No page is started: the low-level setters put values into the handle that a page setting
        // might never produce.
        GAROLib_Low_SetColorSpace(garo.get(), colorSpaces[random() % 4]);
        GAROLib_Low_SetNumOfPlanes(garo.get(), int32_t(random() % 14));
        // The deepest plane sets the work buffer's size: often shallow, so that
        // rows longer than the width allows come up.
        const int32_t depths[] = {0, 1, 2, 8, 10, 16, 127};
        const int32_t deepest = depths[random() % 7];
        for (int slot = 0; slot < GAROLIB_PLANE_SLOTS; ++slot) {
            const bool used = random() % 2 == 0;
            // Adding 1 includes the deepest value itself and avoids a remainder by zero when it is
            // 0.
            GAROLib_Low_SetPixelDepth(garo.get(), used ? int32_t(random() % (deepest + 1)) : GAROLIB_DEPTH_UNUSED,
                                      slot);
        }
        GAROLib_Low_SetCompressionMode(garo.get(), int32_t(random() % 4) - 1);
        Hostile hostile{&random, int(random() % 4), {}};
        const int32_t status = GAROLib_SendImageData(garo.get(), 0, 0, requests[random() % 4], int32_t(random() % 2),
                                                     &hostile, read);
        // Any of the three answers is fine for such input; the point is that no other status comes
        // back and that the handle survives.
        EXPECT_TRUE(status == 0 || status == GAROLIB_ERR_REQUEST || status == GAROLIB_ERR_PRECONDITION)
            << "status " << status;
        // A refused image must not fail the job, so this is 0 after each of the three answers.
        EXPECT_EQ(GAROLib_EndData(garo.get()), 0);
    }
}
