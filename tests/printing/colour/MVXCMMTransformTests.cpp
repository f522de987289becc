/*
 * Converts synthetic pictures with MVXCMMTransform and checks the pixels against a conversion made
 * directly with Little CMS, against another route through the class, or against the untouched
 * source. A picture and ICC profiles in memory go to makeTransform, which fills a builder;
 * transformInPlace or transformBitmap then runs the result over the pixels. Later tests enter
 * through newTransformedImage, which also takes profile and pixel format from the image itself.
 * Two comparisons serve throughout: sameBits wants identical rows, maxDifference gives the largest
 * gap in 8-bit levels. The display preference is shared state, which the fixture clears after its
 * tests.
 */
#include "printing/colour/MVXAlphaSteps.h"
#include "printing/colour/MVXCMMTransform.h"
#include "printing/colour/MVXCMMTransformBuilder.h"
#include "printing/colour/MVXColorUtils.h"

#include "LogCapture.h"
#include "TestProfiles.h"

#include "platform/UserDefaults.h"

#include <QColorSpace>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstring>

namespace {

struct Profiles
{
    QByteArray srgb = TestProfiles::sRGB();
    QByteArray wide = TestProfiles::wideGamut();
    QByteArray printer = TestProfiles::printer();
};

// The profiles are made at the first call and live until the program ends, so tests may keep
// references and pointers to them.
const Profiles &profiles()
{
    static const Profiles instance;
    return instance;
}

// Every 51st level of each channel (216 colours), then random colours.
QImage sampleImage(int width = 216, int height = 8)
{
    QImage image(width, height, QImage::Format_RGB888);
    // The fixed seed makes two calls with the same size return the same pixels. Tests rely on that
    // when they call the function again to get an unchanged original.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The first row counts through a 6 x 6 x 6 cube, blue fastest. Pixel 100 gives red 51
            // * 2 = 102, green 51 * (16 % 6) = 204 and blue 51 * 4 = 204. A width below 216 would
            // cut the cube short.
            if (y == 0 && x < 216) {
                row[3 * x] = uchar(51 * (x / 36));
                row[3 * x + 1] = uchar(51 * (x / 6 % 6));
                row[3 * x + 2] = uchar(51 * (x % 6));
            } else {
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = uchar(random.bounded(256));
            }
        }
    }
    return image;
}

// The layout image tells the builder which pixel format to expect. Empty display data asks for a
// plain conversion from in to out, display data for a soft proof. The result is tied to that
// format, as LayoutMismatchIsRefused shows.
std::unique_ptr<MVXCMMTransform> makeTransform(const QImage &layout, const QByteArray &in, const QByteArray &out,
                                               const QByteArray &display = {}, qint64 intent = 0, bool bpc = false)
{
    return MVXCMMTransform::transformWithBlock([&](MVXCMMTransformBuilder &builder) {
        builder.setImageRep(layout);
        builder.setIccDataIn(in);
        builder.setIccDataOut(out);
        builder.setIccDataDisplay(display);
        builder.setIntent(intent);
        builder.setBlackPointCompensation(bpc);
    });
}

// The image comes by value and shares its pixels with the caller's until the conversion writes to
// them, so the caller's picture stays usable as the source for comparison.
QImage transformed(QImage image, const QByteArray &in, const QByteArray &out, const QByteArray &display = {},
                   qint64 intent = 0, bool bpc = false)
{
    makeTransform(image, in, out, display, intent, bpc)->transformInPlace(image);
    return image;
}

// The same conversion made straight with Little CMS on packed 8-bit RGB.
QImage reference(const QImage &rgb888, const QByteArray &in, const QByteArray &out,
                 cmsUInt32Number intent = INTENT_PERCEPTUAL)
{
    cmsHPROFILE input = cmsOpenProfileFromMem(in.constData(), cmsUInt32Number(in.size()));
    cmsHPROFILE output = cmsOpenProfileFromMem(out.constData(), cmsUInt32Number(out.size()));
    // Many comparisons below allow no difference at all from this result, and other flags or
    // another intent can move samples by a level or more.
    cmsHTRANSFORM transform = cmsCreateTransform(input, TYPE_RGB_8, output, TYPE_RGB_8, intent,
                                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_FORCE_CLUT);
    QImage result = rgb888.copy();
    // QImage pads its rows to 4 bytes: 301 pixels take 903 bytes in a row of 904. The picture
    // therefore cannot go to Little CMS as one run of pixels. Input and output pixels are both 3
    // bytes, so a row can be overwritten with its own result.
    for (int y = 0; y < result.height(); ++y)
        cmsDoTransform(transform, result.scanLine(y), result.scanLine(y), cmsUInt32Number(result.width()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(input);
    cmsCloseProfile(output);
    return result;
}

// Both pictures are brought to 8-bit RGB first, so different formats can be compared, alpha does
// not count and 16-bit samples lose their lower bits. The loops follow the size of the first
// picture; the second must not be smaller.
int maxDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int i = 0; i < x.width() * 3; ++i)
            worst = std::max(worst, std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i])));
    }
    return worst;
}

// Pictures of different size or format are never the same here, even when they show the same
// colours. Only the bytes that hold pixels are compared (903 for 301 pixels of 3 bytes), as the
// padding at a row's end may hold anything.
bool sameBits(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width() * a.depth() / 8)) != 0)
            return false;
    }
    return true;
}

} // namespace

// Every pixel layout the engine takes must convert like packed RGB: this is
// where channel order, padding and byte order go wrong.
TEST(ColourTransform, EveryLayoutConvertsLikePackedRGB)
{
    const QImage source = sampleImage();
    const QImage expected = reference(source, profiles().srgb, profiles().wide);
    const struct
    {
        QImage::Format format;
        int tolerance; // 16-bit samples interpolate more finely than 8-bit ones
    } cases[] = {
        {QImage::Format_RGB888, 0},
        {QImage::Format_BGR888, 0},
        {QImage::Format_RGBX8888, 0},
        {QImage::Format_RGBA8888, 0},
        {QImage::Format_RGBA8888_Premultiplied, 0},
        {QImage::Format_RGB32, 0},
        {QImage::Format_ARGB32, 0},
        {QImage::Format_ARGB32_Premultiplied, 0},
        {QImage::Format_RGBX64, 1},
        {QImage::Format_RGBA64, 1},
        {QImage::Format_RGBA64_Premultiplied, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const QImage result = transformed(source.convertToFormat(c.format), profiles().srgb, profiles().wide);
        // The conversion happens in the image's own memory, so the format must come out as it went
        // in.
        ASSERT_EQ(result.format(), c.format);
        EXPECT_LE(maxDifference(result, expected), c.tolerance);
        // Wide gamut values must differ from the source; otherwise a transform that does nothing
        // could pass wherever the profiles happened to agree.
        EXPECT_NE(maxDifference(result, source), 0);
        // The source is opaque, so an alpha other than 255 means that a colour sample was written
        // into the alpha's place or the alpha was converted too.
        if (result.hasAlphaChannel()) {
            for (int y = 0; y < result.height(); ++y) {
                for (int x = 0; x < result.width(); ++x)
                    ASSERT_EQ(qAlpha(result.pixel(x, y)), 255) << x << "," << y;
            }
        }
    }
}

// Near black, where 8-bit steps of a gamma-2.2 wide-gamut space are coarse, a
// round trip may miss by about one ΔE; elsewhere it is far closer.
TEST(ColourTransform, RoundTripThroughWideGamutStaysClose)
{
    const QImage source = sampleImage(216, 32);
    const struct
    {
        QImage::Format format;
        double maxDeltaE;
        double meanDeltaE;
    } cases[] = {
        {QImage::Format_RGB888, 2.0, 0.2},
        {QImage::Format_RGBA8888_Premultiplied, 2.0, 0.2},
        {QImage::Format_RGBA64, 1.5, 0.1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const QImage start = source.convertToFormat(c.format);
        // Both legs use intent 2, relative colorimetric, so that the way back undoes the way out;
        // a perceptual leg could remap colours in one direction only.
        const QImage wide = transformed(start, profiles().srgb, profiles().wide, {}, 2);
        const QImage back = transformed(wide, profiles().wide, profiles().srgb, {}, 2);
        // Widening to 16 bits multiplies an 8-bit level by 257, so 255 becomes 65535. All three
        // formats are then measured on the scale of 65535 that is passed to deltaE.
        const QImage a = start.convertToFormat(QImage::Format_RGBX64);
        const QImage b = back.convertToFormat(QImage::Format_RGBX64);
        double worst = 0;
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *pa = reinterpret_cast<const QRgba64 *>(a.constScanLine(y));
            const auto *pb = reinterpret_cast<const QRgba64 *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const double ca[3] = {double(pa[x].red()), double(pa[x].green()), double(pa[x].blue())};
                const double cb[3] = {double(pb[x].red()), double(pb[x].green()), double(pb[x].blue())};
                const double deltaE = TestProfiles::deltaE(ca, cb, 65535.0);
                worst = std::max(worst, deltaE);
                sum += deltaE;
            }
        }
        // The worst pixel has a loose limit because of the dark colours, while the mean has a
        // tight one: a small shift of the whole picture fails the second without reaching the
        // first.
        EXPECT_LT(worst, c.maxDeltaE);
        EXPECT_LT(sum / (a.width() * a.height()), c.meanDeltaE);
    }
}

// Premultiplied colour is converted as straight colour and keeps its alpha.
TEST(ColourTransform, PremultipliedPixelsKeepAlphaAndConvertTheirColour)
{
    const QImage straight = sampleImage(216, 4).convertToFormat(QImage::Format_RGBA8888);
    // The expected colours come from the opaque picture, since alpha must have no influence on how
    // a colour converts.
    const QImage expected = reference(straight.convertToFormat(QImage::Format_RGB888), profiles().srgb, profiles().wide);
    const int alphas[] = {0, 1, 64, 128, 200, 254, 255};
    QImage withAlpha = straight;
    for (int y = 0; y < withAlpha.height(); ++y) {
        // Seven alphas run diagonally through the picture, so neighbouring pixels differ in alpha
        // and the rows start at different ones: row 0 begins with 0, 1, 64 and row 1 with 1, 64,
        // 128.
        for (int x = 0; x < withAlpha.width(); ++x)
            withAlpha.scanLine(y)[4 * x + 3] = uchar(alphas[(x + y) % 7]);
    }
    const QImage premultiplied = withAlpha.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage result = transformed(premultiplied, profiles().srgb, profiles().wide);

    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const uchar *in = premultiplied.constScanLine(y) + 4 * x;
            const uchar *out = result.constScanLine(y) + 4 * x;
            const uchar *want = expected.constScanLine(y) + 3 * x;
            const int alpha = in[3];
            ASSERT_EQ(out[3], alpha) << x << "," << y;
            for (int c = 0; c < 3; ++c) {
                // A transparent pixel has no colour left to restore, so it must stay 0 and not
                // turn into the converted value of black. For alpha 1 the stored colour is 0 or 1,
                // which says nearly nothing about the original; below 64 only the bound under this
                // branch is checked.
                if (alpha == 0) {
                    ASSERT_EQ(out[c], 0);
                } else if (alpha >= 64) {
                    // Back to straight colour; premultiplying twice loses up to 255 / alpha per step.
                    const double straightOut = out[c] * 255.0 / alpha;
                    // The tolerance follows the alpha: 2 * 255 / 64 + 2 is about 10 levels at
                    // alpha 64, but 4 levels at 255.
                    EXPECT_NEAR(straightOut, want[c], 2.0 * 255.0 / alpha + 2.0) << x << "," << y << " c" << c;
                }
                // In a premultiplied pixel no colour sample may exceed the alpha, or later
                // blending would overflow. This must hold for the low alphas as well.
                ASSERT_LE(out[c], alpha);
            }
        }
    }
}

TEST(AlphaSteps, UnpremultiplyAndPremultiplyTruncateAndClamp)
{
    // In the first case 100 * 255 / 128 is 199.2 and becomes 199; back again, 199 * 128 / 255 is
    // 99.9 and becomes 99. Truncation thus costs a level in the round trip, and rounding in either
    // step would fail the table. A colour above its alpha, 200 at 128, would give 398 and stops at
    // 255, from where it returns as 128.
    const struct
    {
        const char *name;
        int bytesPerSample;
        bool alphaFirst;
        quint16 pixel[4];
        quint16 straight[4];
        quint16 again[4];
    } cases[] = {
        {"half alpha", 1, false, {100, 50, 25, 128}, {199, 99, 49, 128}, {99, 49, 24, 128}},
        {"alpha first", 1, true, {128, 100, 50, 25}, {128, 199, 99, 49}, {128, 99, 49, 24}},
        {"transparent", 1, false, {10, 20, 30, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"opaque", 1, false, {10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {"colour above alpha clamps", 1, false, {200, 128, 0, 128}, {255, 255, 0, 128}, {128, 128, 0, 128}},
        {"16-bit half alpha", 2, false, {10000, 0, 32768, 32768}, {19999, 0, 65535, 32768}, {9999, 0, 32768, 32768}},
        {"16-bit colour above alpha clamps", 2, false, {65535, 1, 2, 1000}, {65535, 65, 131, 1000}, {1000, 0, 1, 1000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXAlphaSteps steps(c.bytesPerSample, c.alphaFirst);
        // One pixel of four samples fits: 8 bytes at 16 bits, the first 4 at 8 bits. The alignment
        // is needed because the same bytes are also accessed as quint16.
        alignas(8) uchar row[8] = {};
        auto store = [&](const quint16 *values) {
            for (int i = 0; i < 4; ++i) {
                if (c.bytesPerSample == 2)
                    reinterpret_cast<quint16 *>(row)[i] = values[i];
                else
                    row[i] = uchar(values[i]);
            }
        };
        auto sample = [&](int i) {
            return c.bytesPerSample == 2 ? int(reinterpret_cast<const quint16 *>(row)[i]) : int(row[i]);
        };
        store(c.pixel);
        steps.unpremultiply(row, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sample(i), c.straight[i]) << "unpremultiplied sample " << i;
        // This step works on the truncated output of the one before, not on the original pixel, so
        // the third column of the table holds the loss of both steps.
        steps.premultiply(row, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sample(i), c.again[i]) << "premultiplied sample " << i;
    }
}

// A soft proof goes source → printer (chosen intent) → display (relative
// colorimetric): the printer's smaller gamut shows on the display.
TEST(ColourTransform, SoftProofShowsThePrinterOnTheDisplay)
{
    const QImage source = sampleImage();
    // Without display data the result holds the printer's own values, which serve as the first
    // half of the two-step proof below.
    const QImage printerValues = transformed(source, profiles().srgb, profiles().printer, {}, 3);
    const QImage proof = transformed(source, profiles().srgb, profiles().printer, profiles().srgb, 3);
    const QImage twoSteps = transformed(printerValues, profiles().printer, profiles().srgb, {}, 2);

    // The first check shows that the step to the display took place, the second that the printer's
    // gamut left its mark. A proof that skipped either step would equal one of these two pictures
    // more closely.
    EXPECT_GT(maxDifference(proof, printerValues), 20);
    EXPECT_GT(maxDifference(proof, source), 20);
    // The two-step route rounds to 8 bits between its conversions and the proof need not, hence
    // the 3 levels of allowance.
    EXPECT_LE(maxDifference(proof, twoSteps), 3);
}

TEST(ColourTransform, IntentsAndBlackPointCompensation)
{
    const QImage source = sampleImage();
    auto toPrinter = [&](qint64 intent, bool bpc) {
        return transformed(source, profiles().srgb, profiles().printer, {}, intent, bpc);
    };
    // In this numbering 3 is perceptual and 2 relative colorimetric. They are not the values of
    // Little CMS, where perceptual is 0 and relative colorimetric 1.
    const QImage perceptual = toPrinter(3, false);
    const QImage relative = toPrinter(2, false);

    // 0 (default), saturation (no table of its own: the perceptual one) and
    // unknown values convert perceptually.
    for (const qint64 intent : {0, 4, 5, 42, -1}) {
        SCOPED_TRACE(intent);
        EXPECT_TRUE(sameBits(toPrinter(intent, false), perceptual));
    }
    // Each of these settings must change the picture visibly. If the intent or the compensation
    // were lost on the way to the transform, the results would be equal and the checks for
    // equality above would still pass.
    EXPECT_GT(maxDifference(relative, perceptual), 10);
    EXPECT_GT(maxDifference(toPrinter(1, false), relative), 3);
    EXPECT_GT(maxDifference(toPrinter(2, true), relative), 3);
}

TEST(ColourTransform, MissingOrUnreadableProfilesLeaveBitmapsAlone)
{
    // 200 bytes hold the 128-byte ICC header and the beginning of the tag table, so the profile
    // starts out plausible and fails only when its tags are looked up beyond the end.
    const QByteArray truncated = profiles().srgb.left(200);
    const QByteArray garbage = QByteArray(4096, 'x');
    const struct
    {
        const char *name;
        QByteArray in, out, display;
        // A profile that is absent is an ordinary case and stays silent; one that is there but
        // cannot be used must leave a message.
        bool logged;
    } cases[] = {
        {"no source", {}, profiles().wide, {}, false},
        {"no destination", profiles().srgb, {}, {}, false},
        {"garbage source", garbage, profiles().wide, {}, true},
        {"truncated destination", profiles().srgb, truncated, {}, true},
        {"garbage display", profiles().srgb, profiles().wide, garbage, true},
        {"gray source for RGB pixels", TestProfiles::gray(), profiles().wide, {}, true},
    };
    const QImage source = sampleImage().convertToFormat(QImage::Format_ARGB32);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A transform is returned even when its profiles are useless. It can be run like any other
        // and leaves the pixels as they are, so callers get an object in all of these cases.
        const auto transform = makeTransform(source, c.in, c.out, c.display);
        QImage image = source.copy();
        transform->transformInPlace(image);
        EXPECT_TRUE(sameBits(image, source));
        // An equal cache key means that transformBitmap gave back the same shared pixels and did
        // not allocate a copy when there was nothing to convert.
        EXPECT_EQ(transform->transformBitmap(image).cacheKey(), image.cacheKey());
        EXPECT_EQ(log.count("colour transform") > 0, c.logged);
    }
}

// A transform is made for one layout. Writing its 4-byte pixels into the
// 3-byte rows of the new bitmap, or running it over another layout, would run
// past the end of the rows: both are refused.
TEST(ColourTransform, LayoutMismatchIsRefused)
{
    const QImage rgb = sampleImage();
    const QImage argb = rgb.convertToFormat(QImage::Format_ARGB32);

    // Both profiles are usable here, so a refusal can only come from the layout.
    const auto forARGB = makeTransform(argb, profiles().srgb, profiles().wide);
    {
        LogCapture log;
        // The new bitmap would have 3 bytes for each pixel while this transform writes 4: a row of
        // 216 pixels has 648 bytes and would receive 864.
        EXPECT_TRUE(forARGB->transformBitmap(argb).isNull());
        EXPECT_EQ(log.count("transformBitmap refused"), 1);
    }
    {
        LogCapture log;
        QImage image = rgb.copy();
        forARGB->transformInPlace(image);
        EXPECT_TRUE(sameBits(image, rgb));
        EXPECT_EQ(log.count("transformInPlace refused"), 1);
    }

    // A gray destination makes 1-byte pixels: neither the bitmap's rows nor
    // the new bitmap's can take them.
    const auto toGray = makeTransform(rgb, profiles().srgb, TestProfiles::gray());
    {
        // One capture spans both calls, so the count of 2 stands for one refusal in place and one
        // for the new bitmap.
        LogCapture log;
        QImage image = rgb.copy();
        toGray->transformInPlace(image);
        EXPECT_TRUE(sameBits(image, rgb));
        EXPECT_TRUE(toGray->transformBitmap(rgb).isNull());
        EXPECT_EQ(log.count("refused"), 2);
    }

    const auto forRGB = makeTransform(rgb, profiles().srgb, profiles().wide);
    const QImage made = forRGB->transformBitmap(rgb);
    ASSERT_EQ(made.format(), QImage::Format_RGB888);
    // For a matching layout the new bitmap must hold exactly what the conversion in place gives.
    EXPECT_TRUE(sameBits(made, transformed(rgb, profiles().srgb, profiles().wide)));
    LogCapture log;
    EXPECT_TRUE(forRGB->transformBitmap(argb).isNull());
    EXPECT_EQ(log.count("transformBitmap refused"), 1);
}

TEST(ColourTransform, RowsSpreadOverThreadsGiveTheSameResult)
{
    // 257 rows do not divide evenly among three threads (3 * 85 leaves 2), so rows forgotten at
    // the end of a share would show.
    QImage source(300, 257, QImage::Format_RGBA8888_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < source.height(); ++y) {
        // qPremultiply returns alpha in the highest byte, which on a little-endian machine is byte
        // 3, where this format keeps it. Red and blue change places, which does no harm to random
        // colours: the pixels are still validly premultiplied.
        auto *pixel = reinterpret_cast<quint32 *>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            pixel[x] = qPremultiply(random.generate());
    }
    const auto transform = makeTransform(source, profiles().srgb, profiles().wide);
    QImage oneThread = source.copy();
    // A null pool keeps the work on the calling thread, which makes this the result the other two
    // are measured by.
    transform->transformInPlace(oneThread, nullptr);
    QThreadPool three;
    three.setMaxThreadCount(3);
    QImage pool = source.copy();
    transform->transformInPlace(pool, &three);
    QImage global = source.copy();
    transform->transformInPlace(global);

    // Three unconverted pictures would be equal as well, so the first must differ from the source.
    EXPECT_FALSE(sameBits(oneThread, source));
    EXPECT_TRUE(sameBits(pool, oneThread));
    EXPECT_TRUE(sameBits(global, oneThread));

    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    // A gray destination makes 1-byte pixels: neither the bitmap's rows nor
    // the new bitmap's can take them.
    const auto toGray = makeTransform(rgb, profiles().srgb, TestProfiles::gray());
    {
        LogCapture log;
        QImage image = rgb.copy();
        toGray->transformInPlace(image);
        EXPECT_TRUE(sameBits(image, rgb));
        EXPECT_TRUE(toGray->transformBitmap(rgb).isNull());
        EXPECT_EQ(log.count("refused"), 2);
    }

    const auto forRGB = makeTransform(rgb, profiles().srgb, profiles().wide);
    // The route into a new bitmap spreads its rows too and needs the same check.
    EXPECT_TRUE(sameBits(forRGB->transformBitmap(rgb, &three), forRGB->transformBitmap(rgb, nullptr)));
}

// 3-byte pixels whose colours repeat (as a photograph's do) convert in
// place exactly as Little CMS converts each pixel, on one thread or many,
// also when a thread goes from one transform to another and back.
TEST(ColourTransform, RepeatedColoursConvertAsEachPixelConverts)
{
    QImage picture(301, 203, QImage::Format_RGB888);
    QRandomGenerator random(9);
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        // One byte in four is random, the rest follow x % 7 * 30 + y % 3; byte 9 of row 4 gets 2 *
        // 30 + 1 = 61. Seven values against 3 bytes a pixel repeat every 7 pixels, so about four
        // pixels in ten ((3/4)^3) take one of few colours and the others interrupt the runs.
        for (int x = 0; x < picture.width() * 3; ++x)
            row[x] = random.bounded(4) == 0 ? uchar(random.bounded(256)) : uchar(x % 7 * 30 + y % 3);
    }
    QThreadPool three;
    three.setMaxThreadCount(3);
    // The first profile comes back after another one was used. A result remembered from an earlier
    // transform and wrongly applied to this one would then differ from the reference.
    for (const QByteArray *out : {&profiles().wide, &profiles().printer, &profiles().wide}) {
        const auto transform = makeTransform(picture, profiles().srgb, *out);
        const QImage expected = reference(picture, profiles().srgb, *out);
        // The cast gives both list entries the same type; a bare nullptr beside a QThreadPool
        // pointer would not compile in this loop.
        for (QThreadPool *pool : {static_cast<QThreadPool *>(nullptr), &three}) {
            QImage converted = picture.copy();
            transform->transformInPlace(converted, pool);
            EXPECT_TRUE(sameBits(converted, expected));
        }
    }
}

TEST(ColourTransform, InPlaceLeavesCopiesOfTheImageAlone)
{
    const QImage source = sampleImage();
    const QImage copy = source;
    // All three images share one block of pixels at this point. The conversion has to detach its
    // own before writing, or source and copy would change with it.
    QImage image = source;
    makeTransform(image, profiles().srgb, profiles().wide)->transformInPlace(image);
    EXPECT_FALSE(sameBits(image, source));
    EXPECT_TRUE(sameBits(copy, sampleImage()));
}

TEST(ColourTransform, MissingBlockIsRefused)
{
    LogCapture log;
    // Without a block there is nothing to build from, so the result is a null pointer. That
    // differs from missing profiles, where a transform comes back that changes nothing.
    EXPECT_EQ(MVXCMMTransform::transformWithBlock({}), nullptr);
    EXPECT_EQ(log.count("Invalid parameter not satisfying: block"), 1);
}

namespace {

// The display preference is read by soft proofs; each test starts without it.
class NewTransformedImage : public ::testing::Test
{
protected:
    // TearDown also runs after a failed assertion, so a display profile set by one test does not
    // reach the proofs of the next.
    void TearDown() override { platform::UserDefaults::standard().remove(MVXPreferencesDisplayProfile); }
};

// Setting the colour space only labels the picture: no pixel is converted, and the same numbers
// then stand for other colours. Tests use this to give one picture different meanings.
QImage tagged(const QImage &image, const QByteArray &profile)
{
    QImage result = image;
    result.setColorSpace(QColorSpace::fromIccProfile(profile));
    return result;
}

} // namespace

TEST_F(NewTransformedImage, ConvertsFromTheGivenOrTheImagesOwnSpace)
{
    const QImage source = sampleImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage wideImage = tagged(source, profiles().wide);
    ASSERT_TRUE(wideImage.colorSpace().isValid());
    const QImage fromWide = reference(source.convertToFormat(QImage::Format_RGB888), profiles().wide, profiles().srgb);
    const QImage fromSRGB = reference(source.convertToFormat(QImage::Format_RGB888), profiles().srgb, profiles().srgb);
    // The two expectations must lie clearly apart, or the checks below could not tell which source
    // profile was used.
    ASSERT_GT(maxDifference(fromWide, fromSRGB), 10);

    // The empty input profile leaves the choice to the image, whose own wide gamut space must be
    // taken.
    const QImage own = MVXCMMTransform::newTransformedImage(wideImage, {}, profiles().srgb, 0, false, false);
    EXPECT_EQ(own.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(maxDifference(own, fromWide), 0);
    // The converted numbers no longer belong to the source's space, so the label must go;
    // otherwise a later step could convert from the wrong profile.
    EXPECT_FALSE(own.colorSpace().isValid());

    // A profile that is given wins over the image's own label.
    const QImage given = MVXCMMTransform::newTransformedImage(wideImage, profiles().srgb, profiles().srgb, 0, false, false);
    EXPECT_EQ(maxDifference(given, fromSRGB), 0);
    // The caller's image is never touched.
    EXPECT_TRUE(sameBits(wideImage, source));
}

// A print copy handed over whole is converted in its own memory: a picture
// of full print resolution is never held twice. A shared one is copied.
TEST_F(NewTransformedImage, AnImageHandedOverIsConvertedInPlace)
{
    const QImage source = sampleImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = MVXCMMTransform::newTransformedImage(source, profiles().wide, profiles().srgb, 0, false, false);

    // copy() makes pixels with a single owner. With a plain assignment source would still share
    // them, and the conversion would have to detach into new memory.
    QImage handedOver = source.copy();
    const uchar *const pixels = handedOver.constBits();
    const QImage converted =
        MVXCMMTransform::newTransformedImage(std::move(handedOver), profiles().wide, profiles().srgb, 0, false, false);
    // The same address shows that no second buffer took the place of the first.
    EXPECT_EQ(converted.constBits(), pixels);
    EXPECT_EQ(maxDifference(converted, expected), 0);

    const QImage shared = source;
    // Here source and shared hold the same pixels, so the result must live elsewhere and both must
    // keep their contents.
    EXPECT_NE(MVXCMMTransform::newTransformedImage(shared, profiles().wide, profiles().srgb, 0, false, false).constBits(),
              source.constBits());
    EXPECT_TRUE(sameBits(shared, sampleImage().convertToFormat(QImage::Format_RGB32)));
}

// With no output profile there is no target to convert to. The pixels must come back bit for bit,
// yet without their colour space, just as after a real conversion.
TEST_F(NewTransformedImage, WithoutProfilesThePixelsComeBackUnconverted)
{
    const QImage source = sampleImage().convertToFormat(QImage::Format_RGB32);
    const struct
    {
        const char *name;
        QImage image;
        QByteArray in, out;
    } cases[] = {
        {"no output space", tagged(source, profiles().wide), {}, {}},
        {"untagged image, no output space", source, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = MVXCMMTransform::newTransformedImage(c.image, c.in, c.out, 0, false, false);
        EXPECT_TRUE(sameBits(result, source));
        EXPECT_FALSE(result.colorSpace().isValid());
    }
}

// A colour picture without a colour space of its own is taken as sRGB: it
// prints as the screen shows it, not as raw device values.
TEST_F(NewTransformedImage, AnUntaggedColourPictureIsSRGB)
{
    const QImage source = sampleImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(source.colorSpace().isValid());
    const QImage untagged = MVXCMMTransform::newTransformedImage(source, {}, profiles().printer, 3, false, false);
    const QImage asSRGB = MVXCMMTransform::newTransformedImage(source, profiles().srgb, profiles().printer, 3, false, false);
    EXPECT_TRUE(sameBits(untagged, asSRGB));
    // Equality alone would also hold if neither call had converted anything.
    EXPECT_GT(maxDifference(untagged, source), 10);
}

// Gray pixels and a profile of the other kind meet at the neutrals: gray
// under an RGB profile (a gray PNG that names sRGB), colour under a gray one
// (a gray picture with alpha, which its reader hands out as colour), and
// gray without a profile (sRGB's gray) convert as the same neutrals would.
TEST_F(NewTransformedImage, GrayPixelsAndProfilesOfTheOtherKindMeetAtTheNeutrals)
{
    QImage ramp(256, 2, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 2; ++y)
            ramp.scanLine(y)[x] = uchar(x);
    // The same ramp as RGB with three equal channels serves as the colour counterpart of the gray
    // picture.
    const QImage neutrals = ramp.convertToFormat(QImage::Format_RGB888);
    const QByteArray gray = TestProfiles::gray();
    const QByteArray &out = profiles().printer;
    const auto rgb = [](const QImage &image) { return image.convertToFormat(QImage::Format_RGB888); };
    // Each expected picture takes the route where pixels and profile are of the same kind: RGB
    // neutrals under sRGB, or gray pixels under the gray profile. Only the tested image mixes the
    // kinds.
    const struct
    {
        const char *name;
        QImage image;
        QImage expected;
    } cases[] = {
        {"gray under sRGB", tagged(ramp, profiles().srgb),
         MVXCMMTransform::newTransformedImage(tagged(neutrals, profiles().srgb), {}, out, 0, false, false)},
        {"colour with alpha under gray", tagged(ramp.convertToFormat(QImage::Format_ARGB32), gray),
         MVXCMMTransform::newTransformedImage(tagged(ramp, gray), {}, out, 0, false, false)},
        {"gray without a profile", ramp,
         MVXCMMTransform::newTransformedImage(neutrals, profiles().srgb, out, 0, false, false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // isGrayscale judges the colours and not just the format, so it also holds for the ARGB32
        // case, whose pixels all have three equal channels.
        ASSERT_TRUE(c.image.isGrayscale());
        const QImage result = MVXCMMTransform::newTransformedImage(c.image, {}, out, 0, false, false);
        EXPECT_LE(maxDifference(rgb(result), rgb(c.expected)), 1);
        EXPECT_GT(maxDifference(rgb(result), neutrals), 10) << "converted";
    }
}

TEST_F(NewTransformedImage, SoftProofUsesTheDisplayPreference)
{
    QTemporaryDir dir;
    const QString wideFile = dir.path() + "/wide.icc";
    ASSERT_TRUE(TestProfiles::writeFile(wideFile, profiles().wide));
    const QImage source = tagged(sampleImage(), profiles().srgb);

    // No preference is set yet, and the proof must then be made for an sRGB display.
    const QImage onSRGB = MVXCMMTransform::newTransformedImage(source, {}, profiles().printer, 2, true, true);
    EXPECT_TRUE(sameBits(onSRGB, transformed(source, profiles().srgb, profiles().printer, profiles().srgb, 2, true)));
    // A proof keeps a label, unlike a conversion for print: its pixels are values for the display,
    // and the display's space says how to show them.
    EXPECT_EQ(onSRGB.colorSpace(), QColorSpace::fromIccProfile(profiles().srgb));

    // The preference holds the path of a profile file. It is read again for the next proof, so the
    // same call now has to give another picture.
    platform::UserDefaults::standard().setValue(MVXPreferencesDisplayProfile, wideFile);
    const QImage onWide = MVXCMMTransform::newTransformedImage(source, {}, profiles().printer, 2, true, true);
    EXPECT_TRUE(sameBits(onWide, transformed(source, profiles().srgb, profiles().printer, profiles().wide, 2, true)));
    EXPECT_EQ(onWide.colorSpace(), QColorSpace::fromIccProfile(profiles().wide));
    EXPECT_GT(maxDifference(onWide, onSRGB), 10);
}

// Gray pixels become RGB on the way to an RGB screen; other formats are
// converted to one the engine takes first.
TEST_F(NewTransformedImage, GrayAndUnusualFormats)
{
    const QByteArray gray = TestProfiles::gray();
    QImage ramp(256, 2, QImage::Format_Grayscale8);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 2; ++y)
            ramp.scanLine(y)[x] = uchar(x);
    cmsHPROFILE grayProfile = cmsOpenProfileFromMem(gray.constData(), cmsUInt32Number(gray.size()));
    cmsHPROFILE srgb = cmsOpenProfileFromMem(profiles().srgb.constData(), cmsUInt32Number(profiles().srgb.size()));
    // Gray goes in with 1 byte a pixel and RGB comes out with 3, so this reference needs a picture
    // of its own and cannot be made with the helper for packed RGB.
    cmsHTRANSFORM direct = cmsCreateTransform(grayProfile, TYPE_GRAY_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                              cmsFLAGS_NOOPTIMIZE | cmsFLAGS_FORCE_CLUT);
    QImage expected(256, 2, QImage::Format_RGB888);
    for (int y = 0; y < 2; ++y)
        cmsDoTransform(direct, ramp.constScanLine(y), expected.scanLine(y), 256);
    cmsDeleteTransform(direct);
    cmsCloseProfile(grayProfile);
    cmsCloseProfile(srgb);

    // The 16-bit ramp holds the same grays as the 8-bit one, each level widened, so one expected
    // picture serves both within a level.
    for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_Grayscale16}) {
        SCOPED_TRACE(format);
        const QImage result =
            MVXCMMTransform::newTransformedImage(ramp.convertToFormat(format), gray, profiles().srgb, 0, false, false);
        EXPECT_EQ(result.format(), QImage::Format_RGB888);
        EXPECT_LE(maxDifference(result, expected), 1);
        // Gray copied into three channels would give the ramp itself; the difference proves that
        // the gray profile was applied.
        EXPECT_GT(maxDifference(result, ramp), 3);
    }

    const QImage colours = sampleImage();
    // The target keeps what the source can hold: RGB16 fits into 8 bits a channel, the 10 bits of
    // RGB30 need the 16-bit format, and formats with alpha go to one with alpha, premultiplied
    // where they were.
    const struct
    {
        QImage::Format format;
        QImage::Format converted;
        int tolerance;
    } cases[] = {
        {QImage::Format_RGB16, QImage::Format_RGB32, 0},
        {QImage::Format_ARGB8565_Premultiplied, QImage::Format_ARGB32_Premultiplied, 0},
        {QImage::Format_RGB30, QImage::Format_RGBX64, 1},
        {QImage::Format_RGBA32FPx4, QImage::Format_RGBA64, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const QImage image = colours.convertToFormat(c.format);
        const QImage result = MVXCMMTransform::newTransformedImage(image, profiles().wide, profiles().srgb, 0, false, false);
        EXPECT_EQ(result.format(), c.converted);
        // The reference starts from the picture after its change of format. What RGB16 already
        // lost, with 5 bits for red, is then missing on both sides and does not count as an error
        // of the transform.
        const QImage expectedHere = reference(image.convertToFormat(QImage::Format_RGB888), profiles().wide, profiles().srgb);
        EXPECT_LE(maxDifference(result, expectedHere), c.tolerance);
    }
}

// A shared transform is made once for the same conversion and handed out
// again; another format, profile, intent or compensation gets its own; the
// least recently asked for goes once a few others were made after it.
TEST(ColourTransform, SharedTransformsAreMadeOncePerConversion)
{
    const Profiles &p = profiles();
    const auto shared = [&](QImage::Format format, const QByteArray &in, qint64 intent, bool bpc) {
        return MVXCMMTransform::sharedTransformForFormat(format, in, p.printer, intent, bpc);
    };
    const auto first = shared(QImage::Format_RGB888, p.srgb, 0, false);
    ASSERT_NE(first, nullptr);
    // The same pointer, not just an equal transform, shows that the second request was served from
    // the first.
    EXPECT_EQ(shared(QImage::Format_RGB888, p.srgb, 0, false), first);
    // Each of the four differs from the first request in a single parameter, so a parameter left
    // out of the comparison would hand out the first transform again and fail below. Asking for
    // the first one in between would renew its place and spoil the last part of the test.
    const std::shared_ptr<const MVXCMMTransform> others[] = {
        shared(QImage::Format_RGBX8888, p.srgb, 0, false),
        shared(QImage::Format_RGB888, p.wide, 0, false),
        shared(QImage::Format_RGB888, p.srgb, 1, false),
        shared(QImage::Format_RGB888, p.srgb, 0, true),
    };
    for (const auto &other : others) {
        EXPECT_NE(other, nullptr);
        EXPECT_NE(other, first);
    }
    // Four made after it: the first one is made anew (it is still held here,
    // so the new one cannot take its place in memory), and converts the same.
    const auto again = shared(QImage::Format_RGB888, p.srgb, 0, false);
    EXPECT_NE(again, first);
    QImage byFirst = sampleImage().convertToFormat(QImage::Format_RGB888);
    QImage byAgain = byFirst.copy();
    // The transform that was dropped from the shared ones is still owned by this test and must go
    // on working.
    first->transformInPlace(byFirst, nullptr);
    again->transformInPlace(byAgain, nullptr);
    // The images are compared by their pixels, so two separate buffers with the same result are
    // equal.
    EXPECT_EQ(byFirst, byAgain);
}
