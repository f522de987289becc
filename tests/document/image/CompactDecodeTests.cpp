/*
 * Compares two ways of decoding the same file: the compact one for print, which aims at 3 bytes a
 * pixel, and the plain one through the reader. Most tests write a picture to a temporary folder,
 * decode it both ways with the same size to fit into, and take the plain result as the measure.
 * CMYK pictures are the exception, as their colours are measured against a transform made here
 * directly with Little CMS. Damaged files must fail or decode alike in both ways.
 */
#include "document/image/MVXImageSource.h"

#include "ImageFiles.h"
#include "LogCapture.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Gradients with grain in every channel: neighbouring samples differ, so
// another DCT or chroma upsampling would show in the decoded pixels.
QImage grainyPicture(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    // Painted with alpha and converted at the end, so one pattern serves every format asked for.
    // Alpha runs from 64 to 255 and is lost in formats that have none.
    QImage picture(size, QImage::Format_ARGB32);
    // A fixed seed gives the same grain on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The grain lies between -16 and 15. It is added to red, taken from green and tripled
            // for blue, which therefore runs from 80 to 173, so the channels do not move together.
            const int grain = int(random.bounded(32u)) - 16;
            picture.setPixel(x, y,
                             qRgba(qBound(0, x * 255 / size.width() + grain, 255),
                                   qBound(0, y * 255 / size.height() - grain, 255), qBound(0, 128 + grain * 3, 255),
                                   qBound(0, 64 + x % 192, 255)));
        }
    return picture.convertToFormat(format);
}

bool save(const QImage &picture, const QString &path, bool progressive = false)
{
    QImageWriter writer(path);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture);
}

// Both ways go through a source opened anew from the file, so neither can profit from what the
// other decoded. An invalid size, the default, means the whole picture.
platform::Result<QImage> decode(const QString &path, bool compact, QSize fitInto = QSize())
{
    auto source = MVXImageSource::sourceWithURL(QUrl::fromLocalFile(path));
    if (!source)
        return source.error();
    return compact ? (*source)->compactImageAtIndex(0, fitInto) : (*source)->imageAtIndex(0, fitInto);
}

} // namespace

// For print, a colour JPEG, PNG or TIFF decoded whole comes at 3 bytes a
// pixel with the pixels and colour space the reader decodes at 4 (grey ones
// as the reader's grey); every other frame comes as the reader decodes it.
TEST(CompactDecode, ColourJpegsDecodedWholeTakeThreeBytesAPixelAndKeepTheirPixels)
{
    QTemporaryDir folder;
    QImage profiled = grainyPicture(QSize(333, 211));
    profiled.setColorSpace(QColorSpace::AdobeRgb);
    // The last field tells whether 3 bytes a pixel are expected. Where it is false, for grey,
    // alpha or 16-bit pictures, the compact decode must come in the same format as the plain one.
    struct Case
    {
        const char *name;
        QImage picture;
        const char *file;
        bool progressive = false;
        QSize fitInto = QSize();
        bool compact = true;
    } const cases[] = {
        {"colour JPEG of odd size", grainyPicture(QSize(333, 211)), "plain.jpg"},
        {"progressive JPEG", grainyPicture(QSize(200, 100)), "progressive.jpg", true},
        {"JPEG with a colour profile", profiled, "profiled.jpg"},
        {"JPEG fitting into a larger size", grainyPicture(QSize(333, 211)), "fits.jpg", false, QSize(400, 400)},
        {"grey JPEG", grainyPicture(QSize(120, 80), QImage::Format_Grayscale8), "grey.jpg", false, {}, false},
        {"PNG", grainyPicture(QSize(120, 80)), "plain.png"},
        {"PNG with a colour profile", profiled, "profiled.png"},
        {"PNG of a palette", grainyPicture(QSize(120, 80)).convertToFormat(QImage::Format_Indexed8), "palette.png"},
        {"grey PNG", grainyPicture(QSize(120, 80), QImage::Format_Grayscale8), "grey.png", false, {}, false},
        {"TIFF", grainyPicture(QSize(121, 80), QImage::Format_RGB888), "plain.tif"},
        {"TIFF with a colour profile", profiled.convertToFormat(QImage::Format_RGB888), "profiled.tif"},
        {"grey TIFF", grainyPicture(QSize(120, 80), QImage::Format_Grayscale8), "grey.tif", false, {}, false},
        {"TIFF with alpha", grainyPicture(QSize(120, 80), QImage::Format_ARGB32), "alpha.tif", false, {}, false},
        {"PNG with alpha", grainyPicture(QSize(120, 80), QImage::Format_ARGB32), "alpha.png", false, {}, false},
        {"16-bit PNG", grainyPicture(QSize(120, 80), QImage::Format_RGBX64), "deep.png", false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(save(c.picture, path, c.progressive));
        const auto plain = decode(path, false, c.fitInto);
        const auto compact = decode(path, true, c.fitInto);
        ASSERT_TRUE(plain.ok()) << qPrintable(plain.error().description);
        ASSERT_TRUE(compact.ok()) << qPrintable(compact.error().description);
        EXPECT_EQ(compact->format(), c.compact ? QImage::Format_RGB888 : plain->format());
        // QImage compares unequal when the formats differ, so the plain picture is brought to the
        // compact format first. The pixels must then match exactly, with no tolerance.
        EXPECT_EQ(*compact, plain->convertToFormat(compact->format()));
        EXPECT_EQ(compact->colorSpace(), plain->colorSpace());
    }
}

// A CMYK JPEG or TIFF (8 or 16 bits) with its own profile shows and prints
// the colours that profile gives its inks, through the rows decoder for
// print and on screen alike (the reader would turn pure cyan ink into the
// screen's brightest cyan); one without a CMYK profile is left to the
// reader, as before.
TEST(CompactDecode, CmykPicturesComeThroughTheirOwnProfile)
{
    QFile pressFile(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    // The profile comes from the system's Ghostscript files; without it the test fails here and is
    // not skipped.
    ASSERT_TRUE(pressFile.open(QIODevice::ReadOnly));
    const QByteArray press = pressFile.readAll();
    // Each ink becomes one upright band of the picture: cyan, a red of magenta and yellow, a dark
    // mix with full black, and bare paper. The order matters, since the bands are later matched to
    // the expected colours by index.
    const QList<QColor> inks = {QColor::fromCmyk(255, 0, 0, 0), QColor::fromCmyk(0, 255, 255, 0),
                                QColor::fromCmyk(60, 40, 40, 100), QColor::fromCmyk(0, 0, 0, 0)};
    // What the press profile makes of each ink in sRGB.
    QList<QColor> expected;
    {
        cmsHPROFILE cmyk = cmsOpenProfileFromMem(press.constData(), cmsUInt32Number(press.size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // The rendering intent and black point compensation shape the expected values, the dark
        // ink above all, so the decoder has to use settings that agree with these within the
        // tolerance below.
        cmsHTRANSFORM transform = cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                     cmsFLAGS_BLACKPOINTCOMPENSATION);
        ASSERT_NE(transform, nullptr);
        for (const QColor &ink : inks) {
            // Both sides count ink from 0 to 255 with 255 as full ink, so the values go over
            // without scaling.
            const uchar in[4] = {uchar(ink.cyan()), uchar(ink.magenta()), uchar(ink.yellow()), uchar(ink.black())};
            uchar out[3] = {};
            cmsDoTransform(transform, in, out, 1);
            expected.append(QColor(out[0], out[1], out[2]));
        }
        cmsDeleteTransform(transform);
        cmsCloseProfile(srgb);
        cmsCloseProfile(cmyk);
    }
    // The fixture means something: the reader's way differs plainly.
    EXPECT_LT(expected[0].green(), 200) << "cyan ink as the press prints it";

    QTemporaryDir folder;
    for (const char *file : {"press.jpg", "press.tif", "press16.tif"}) {
        SCOPED_TRACE(file);
        const QString profiled = folder.filePath(QString::fromLatin1(file));
        // Has a meaning only for the TIFF files; the JPEG takes the 8 as well.
        const int tiffBits = QByteArray(file).contains("16") ? 16 : 8;
        ASSERT_TRUE(ImageFiles::writeCmyk(profiled, QSize(160, 40), inks, press, tiffBits));
        for (const bool compact : {true, false}) {
            for (const QSize fitInto : {QSize(), QSize(80, 80)}) {
                SCOPED_TRACE(compact ? "for print" : "on screen");
                SCOPED_TRACE(fitInto.width());
                const auto decoded = decode(profiled, compact, fitInto);
                ASSERT_TRUE(decoded.ok()) << qPrintable(decoded.error().description);
                // Fitting 160x40 into 80x80 halves both sides to 80x20, as the width is what
                // limits it. With no size given the picture keeps its own.
                ASSERT_EQ(decoded->size(), fitInto.isValid() ? QSize(80, 20) : QSize(160, 40));
                // The decoded picture is in Adobe RGB and no longer in the inks' space, so it is
                // converted to sRGB below before it is compared with the expected colours.
                EXPECT_EQ(decoded->colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
                const QImage srgb =
                    decoded->convertToFormat(QImage::Format_RGB32).convertedToColorSpace(QColorSpace::SRgb);
                for (qsizetype band = 0; band < inks.size(); ++band) {
                    SCOPED_TRACE(band);
                    // Reads the middle of each band, away from edges where JPEG compression or
                    // reduction mixes neighbours. At a width of 160 the four bands give x = 20,
                    // 60, 100 and 140; at 80 they give 10, 30, 50 and 70.
                    const QColor shown =
                        srgb.pixelColor(int((2 * band + 1) * srgb.width() / (2 * inks.size())), srgb.height() / 2);
                    EXPECT_NEAR(shown.red(), expected[band].red(), 4);
                    EXPECT_NEAR(shown.green(), expected[band].green(), 4);
                    EXPECT_NEAR(shown.blue(), expected[band].blue(), 4);
                }
            }
        }
    }

    // Without a profile, or with one that is not for CMYK, the reader decodes it.
    const QByteArray rgbProfile = QColorSpace(QColorSpace::SRgb).iccProfile();
    // The mismatched files carry an sRGB profile, which cannot describe four inks and must be
    // passed over just as if there were none.
    for (const char *file : {"bare.jpg", "mismatched.jpg", "bare.tif", "mismatched.tif"}) {
        SCOPED_TRACE(file);
        const QString path = folder.filePath(QString::fromLatin1(file));
        const bool bare = QByteArray(file).startsWith("bare");
        ASSERT_TRUE(ImageFiles::writeCmyk(path, QSize(160, 40), inks, bare ? QByteArray() : rgbProfile));
        const auto plain = decode(path, false);
        const auto compact = decode(path, true);
        ASSERT_TRUE(plain.ok() && compact.ok());
        EXPECT_EQ(*compact, *plain);
        // Column 10 lies in the first of the four bands, each 40 wide, so this is the cyan ink.
        // The value pins down the reader's own conversion, which the profiled pictures above must
        // not show.
        EXPECT_EQ(plain->pixelColor(10, 20).rgb(), QColor(0, 255, 255).rgb());
    }
}

// Reduced for print, a picture is reduced as it decodes: the mean of each
// area, within a level or so of what the reader's reduction gives, at 3
// bytes a pixel.
TEST(CompactDecode, PicturesReduceWhileTheyDecode)
{
    QTemporaryDir folder;
    for (const char *file : {"reduced.jpg", "reduced.png", "reduced.tif"}) {
        SCOPED_TRACE(file);
        const QString path = folder.filePath(QString::fromLatin1(file));
        ASSERT_TRUE(save(grainyPicture(QSize(333, 211), QImage::Format_RGB888), path));
        // The width is the limit in all three: 333x211 comes to about 100x63, 300x190 and 40x25.
        // That covers a slight reduction as well as a strong one, none by a whole number.
        for (const QSize fitInto : {QSize(100, 100), QSize(300, 300), QSize(40, 200)}) {
            SCOPED_TRACE(fitInto.width());
            const auto plain = decode(path, false, fitInto);
            const auto compact = decode(path, true, fitInto);
            ASSERT_TRUE(plain.ok() && compact.ok());
            EXPECT_EQ(compact->format(), QImage::Format_RGB888);
            // Has to hold before the rows are compared, because the loops take their bounds from
            // the reader's picture and read both with them.
            ASSERT_EQ(compact->size(), plain->size());
            const QImage reader = plain->convertToFormat(QImage::Format_RGB888);
            qint64 total = 0;
            int largest = 0;
            for (int y = 0; y < reader.height(); ++y) {
                const uchar *a = compact->constScanLine(y);
                const uchar *b = reader.constScanLine(y);
                // Runs over samples, three a pixel, and stops at the end of the pixels, since a
                // row in a QImage may be padded to a multiple of four bytes.
                for (int x = 0; x < reader.width() * 3; ++x) {
                    const int difference = std::abs(int(a[x]) - int(b[x]));
                    total += difference;
                    largest = std::max(largest, difference);
                }
            }
            // The two limits catch different faults: the mean shows a small shift over the whole
            // picture, the largest difference a few samples that are far off.
            EXPECT_LE(double(total) / double(reader.width() * reader.height() * 3), 1.0);
            EXPECT_LE(largest, 12);
        }
    }
}

// A damaged JPEG fails for print as the reader fails on it, with the same
// error, or decodes what the reader decodes of it.
TEST(CompactDecode, DamagedJpegsFailOrDecodeAsTheReaderDoes)
{
    QTemporaryDir folder;
    const QString whole = folder.filePath(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(save(grainyPicture(QSize(160, 120)), whole));
    // The cuts are worked out from the real file size, so they stay in place if the encoder writes
    // a file of another length. Taking off the last two bytes removes just the end marker.
    const qint64 size = QFileInfo(whole).size();
    const LogCapture log;
    struct Case
    {
        const char *name;
        qint64 length; // the file cut to it; -1: whole
        bool brokenHuffmanTable;
        bool decodes;
    } const cases[] = {
        {"cut within its header", 200, false, false},
        {"cut in half", size / 2, false, true},
        {"cut before its end marker", size - 2, false, true},
        {"a broken Huffman table", -1, true, false},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a name of its own because QFile::copy does not overwrite an existing
        // file.
        const QString path = folder.filePath(QStringLiteral("damaged%1.jpg").arg(++file));
        ASSERT_TRUE(QFile::copy(whole, path));
        // A length of -1 skips the cut, and the next line skips the Huffman change in the same
        // way, so each case is damaged in one way only.
        ASSERT_TRUE(c.length < 0 || ImageFiles::truncate(path, c.length));
        ASSERT_TRUE(!c.brokenHuffmanTable || ImageFiles::breakHuffmanTable(path));
        const auto plain = decode(path, false);
        const auto compact = decode(path, true);
        // Both results are held against the table and not just against each other, so two decoders
        // that failed together on a file that should decode would be noticed.
        ASSERT_EQ(plain.ok(), c.decodes);
        ASSERT_EQ(compact.ok(), c.decodes);
        // In a cut file the part that never arrived is compared too, so the compact decode must
        // fill it just as the reader does.
        if (c.decodes)
            EXPECT_EQ(*compact, plain->convertToFormat(QImage::Format_RGB888));
        else
            EXPECT_EQ(compact.error().code, plain.error().code);
    }
}
