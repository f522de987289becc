/*
 * Drives the GARO job directly, without the CPCA layer around it, and checks its print setting,
 * its chunks and how it splits pixels into planes. Chunks collects what the job writes, and
 * GaroStreamDecoder turns it back into images. The order of calls is startPage, the bands,
 * endPage, and endData at the end; output may stay buffered until endData, so the streams are
 * decoded only after it.
 */
#include "canon/cpca/MVXGAROJob.h"

#include "CanonFakes.h"
#include "GaroStreamDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The receiving end: the bytes joined, plus the last-chunk flag of each call. The function from
// block() points to this object, which must therefore outlive the job.
struct Chunks
{
    std::vector<uint8_t> bytes;
    std::vector<bool> last;

    MVXGAROJob::ProcessBlock block()
    {
        return [this](const uint8_t *data, uint64_t count, bool isLast) {
            bytes.insert(bytes.end(), data, data + count);
            last.push_back(isLast);
            // 0 means accepted; the refusal test below returns -1 instead.
            return 0;
        };
    }
};

tagMDTYPE pageType(uint16_t size, uint32_t width, uint32_t height)
{
    return tagMDTYPE{1, 0, size, width, height, 1};
}

} // namespace

// A page carries the setting again only if it differs from the one sent before, so the flag has to
// follow real changes and not mere calls of the setters.
TEST(MVXGAROJob, theSettingIsResentOnlyWhenItChanged)
{
    Chunks chunks;
    // The lookup from size number to name; it knows only 5, and other numbers get an empty name.
    auto job = MVXGAROJob::create(chunks.block(), [](quint16 id) {
        return id == 5 ? QStringLiteral("ISO_A4") : QString();
    });
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->printSettingChanged());
    job->setPageSize(pageType(5, 0, 0));
    EXPECT_STREQ(job->printSetting().PaperSizeName, "ISO_A4");
    ASSERT_EQ(job->startData(), 0);
    ASSERT_EQ(job->startPage(), 0);
    // startPage has taken the setting over, which clears the flag.
    EXPECT_FALSE(job->printSettingChanged());

    struct Step
    {
        const char *name;
        std::function<void(MVXGAROJob &)> change;
        bool changed;
    };
    canontest::FakeMedia media;
    // The steps build on each other, so their order matters. A named size ignores width and
    // height: 5 with 1 x 1 is still the same. Size 19 compares them, so 4000 after 2032 is a
    // change. Margins count in whole tenths: 3.41, 3.49, 3.4 and 3.44 all become 34, like 3.45.
    // The resolution 600.7 is cut to the 600 the job already has.
    const Step steps[] = {
        {"same named size", [](MVXGAROJob &j) { j.setPageSize(pageType(5, 1, 1)); }, false},
        {"custom size", [](MVXGAROJob &j) { j.setPageSize(pageType(19, 6096, 2032)); }, true},
        {"same custom size", [](MVXGAROJob &j) { j.setPageSize(pageType(19, 6096, 2032)); }, false},
        {"longer custom size", [](MVXGAROJob &j) { j.setPageSize(pageType(19, 6096, 4000)); }, true},
        {"margins", [](MVXGAROJob &j) { j.setMargins(MVXMargins{3.45, 3.45, 3.45, 3.45}); }, true},
        {"same margins in tenths", [](MVXGAROJob &j) { j.setMargins(MVXMargins{3.41, 3.49, 3.4, 3.44}); }, false},
        {"save paper on", [](MVXGAROJob &j) { j.setSavePaper(true); }, true},
        {"save paper on again", [](MVXGAROJob &j) { j.setSavePaper(true); }, false},
        {"same resolution", [](MVXGAROJob &j) { j.setResolution(QSizeF(600.7, 600.2)); }, false},
        {"tables", [&media](MVXGAROJob &j) { j.setTablesForPrintMediaQualityResolution(media, {4, 2}); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*job);
        EXPECT_EQ(job->printSettingChanged(), step.changed);
        // Ending the page and starting the next sends the changed setting, so each step begins
        // with a clear flag.
        ASSERT_EQ(job->endPage(), 0);
        ASSERT_EQ(job->startPage(), 0);
    }
    const GAROLib_PrintSetting_t_ &setting = job->printSetting();
    EXPECT_STREQ(setting.PaperSizeName, "CUSTOM");
    EXPECT_EQ(setting.PaperHeight, 4000u);
    EXPECT_EQ(setting.MarginTop, 34);
    EXPECT_EQ(setting.MarginLeft, 34);
    EXPECT_EQ(setting.MarginBottom, 34);
    EXPECT_EQ(setting.MarginRight, 34);
    EXPECT_EQ(setting.HResolution, 600);
    // Count counts pairs: one variable takes two entries of Var, its name and its value.
    ASSERT_EQ(setting.GAROEnv.Count, 1);
    EXPECT_STREQ(setting.GAROEnv.Var[0], "SAVE_PAPER");
    EXPECT_STREQ(setting.GAROEnv.Var[1], "ON");
    // The 4 and 2 in the names are the quality and resolution passed in the last step; the input
    // gamma does not depend on them.
    const char *const tables[] = {"gamma-in", "csc-4-2", "gamma-out-4-2", "resolution-4-2", "diffusion-4-2"};
    for (int slot = 0; slot < 5; ++slot) {
        ASSERT_NE(setting.ImgProcTables[slot], nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(setting.ImgProcTables[slot]->Data),
                             setting.ImgProcTables[slot]->Size),
                  tables[slot]);
    }
    // A table the media cannot give is still referenced, empty; slots 6 to 9 stay empty.
    ASSERT_NE(setting.ImgProcTables[5], nullptr);
    EXPECT_EQ(setting.ImgProcTables[5]->Size, 0);
    EXPECT_EQ(setting.ImgProcTables[6], nullptr);

    // Switching off removes the variable rather than sending it with another value.
    job->setSavePaper(false);
    EXPECT_EQ(job->printSetting().GAROEnv.Count, 0);
}

// A page without bands must not fail, and the stream must still be closed by a last chunk.
TEST(MVXGAROJob, anEmptyBandSourceEndsTheImageAtOnce)
{
    Chunks chunks;
    auto job = MVXGAROJob::create(chunks.block());
    ASSERT_EQ(job->startPage(), 0);
    canontest::FakeBands none(QImage(), {});
    EXPECT_EQ(job->sendImageManualCutPositions(none, {1.0}), 0);
    EXPECT_EQ(job->endPage(), 0);
    EXPECT_EQ(job->endData(), 0);
    ASSERT_FALSE(chunks.last.empty());
    EXPECT_TRUE(chunks.last.back());
    // The width of 1 has no effect, since no row is expected.
    const garotest::GaroStream stream = garotest::GaroStreamDecoder::decode(chunks.bytes, 1);
    ASSERT_TRUE(stream.ok()) << stream.error;
    // Either form is accepted: no image at all, or one with no rows.
    EXPECT_TRUE(stream.images.empty() || stream.images.front().rowCount() == 0);
}

TEST(MVXGAROJob, aRefusedChunkFailsTheCallThatWrote)
{
    // Refuses every chunk.
    auto job = MVXGAROJob::create([](const uint8_t *, uint64_t, bool) { return -1; });
    ASSERT_EQ(job->startPage(), 0); // buffered, nothing handed over yet
    canontest::FakeBands page(canontest::testPage(64, 8, 1), {8});
    // When the buffer is handed over is left open, so the results of the next two calls are not
    // checked; by endData the refusal must have come through.
    job->sendImageManualCutPositions(page, {});
    job->endPage();
    EXPECT_EQ(job->endData(), -1);
}

// A print run's band is premultiplied: its opaque rows go into the planes as
// they are and a pixel that is not opaque goes in unpremultiplied, wherever
// in its row and band it lies.
TEST(MVXGAROJob, aPremultipliedBandIsSplitIntoItsUnpremultipliedColours)
{
    constexpr int width = 40;
    // The test page's colours, opaque.
    QImage page = canontest::testPage(width, 24, 3);
    // Changes only the label of the format and leaves the bytes alone. With alpha 255, set below,
    // a premultiplied colour equals the plain one, so the pixels stay valid.
    page.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < width; ++x)
            page.scanLine(y)[4 * x + 3] = 0xFF;
    // Reads the pixel as opaque and writes it back premultiplied: 200 at alpha 128 becomes about
    // 100. Calling it twice for one pixel would darken it twice.
    const auto translucent = [&page](int x, int y, int alpha) {
        uchar *pixel = page.scanLine(y) + 4 * x;
        const QRgb colour = qPremultiply(qRgba(pixel[0], pixel[1], pixel[2], alpha));
        pixel[0] = uchar(qRed(colour));
        pixel[1] = uchar(qGreen(colour));
        pixel[2] = uchar(qBlue(colour));
        pixel[3] = uchar(alpha);
    };
    // One whole row in the first band, then the last pixel of a row in the second (rows 8 to 15)
    // and the first pixel of a row in the third (rows 16 to 23), so a check that looks at only
    // part of a row or band is caught.
    for (int x = 0; x < width; ++x)
        translucent(x, 3, 128);
    translucent(width - 1, 10, 7);
    translucent(0, 17, 254);

    Chunks chunks;
    auto job = MVXGAROJob::create(chunks.block());
    ASSERT_EQ(job->startPage(), 0);
    canontest::FakeBands bands(page, {8, 8, 8});
    ASSERT_EQ(job->sendImageManualCutPositions(bands, {}), 0);
    ASSERT_EQ(job->endPage(), 0);
    ASSERT_EQ(job->endData(), 0);
    const garotest::GaroStream stream = garotest::GaroStreamDecoder::decode(chunks.bytes, width);
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.images.size(), 1u);
    const auto &planes = stream.images.front().planes;
    ASSERT_EQ(planes.size(), 3u);
    for (int y = 0; y < page.height(); ++y) {
        ASSERT_EQ(planes[0].size(), size_t(page.height()));
        const uchar *pixel = page.constScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            // Compared with the unpremultiplied value, not the original colour: at alpha 7 a
            // channel has just the steps 0 to 7, and the original cannot be recovered.
            const QRgb expected = qUnpremultiply(qRgba(pixel[0], pixel[1], pixel[2], pixel[3]));
            const QRgb split = qRgb(planes[0][size_t(y)][size_t(x)], planes[1][size_t(y)][size_t(x)],
                                    planes[2][size_t(y)][size_t(x)]);
            ASSERT_EQ(split, expected | 0xFF000000u) << "at " << x << ", " << y;
        }
    }
}
