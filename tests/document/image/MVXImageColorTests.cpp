/*
 * Checks the colour-managed bitmaps of an image: when a cached one is reused, which sizes and
 * profiles are accepted, and how assigning a profile behaves under undo. The fixture puts one
 * sRGB-tagged picture into a document, and managed() asks it for a bitmap in an output space given
 * as ICC profile bytes. Bitmaps are compared by cacheKey() where the question is whether the same
 * one came back, and by pixels where it is what the colours are.
 */
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "printing/colour/MVXColorUtils.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "LogCapture.h"
#include "PdfFixture.h"
#include "TestProfiles.h"

#include "platform/NotificationCenter.h"

#include <QColorSpace>
#include <QFile>

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class ColorTest : public ImageTest
{
protected:
    void SetUp() override
    {
        // sRGB-tagged, so that other spaces change its pixels.
        ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(64, 48), 0, QColor(30, 160, 90), QColorSpace::SRgb));
        image = insertInDocument("a.png");
        ASSERT_TRUE(image);
        ASSERT_TRUE(settle(image));
        // Drops the steps of inserting the picture, so that canUndo() later speaks of the test's
        // own steps alone.
        _undo.removeAllActions();
    }

    QImage managed(const QByteArray &space, qint64 intent = 1, bool bpc = false, bool softproof = false,
                   QSizeF size = QSizeF(64, 48))
    {
        return image->imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(size, space, intent, bpc,
                                                                                              softproof);
    }

    bool writeProfile(const QString &name, const QByteArray &data)
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    MVXImage *image = nullptr;
    const QByteArray sRGB = MVXColorUtils::sRGBProfileData();
    const QByteArray eciRGB = MVXColorUtils::eciRGBv2ProfileData();
};

TEST_F(ColorTest, EqualRequestsReturnTheCachedBitmap)
{
    const QImage first = managed(eciRGB);
    ASSERT_FALSE(first.isNull());
    // Shows that the pixels were really converted; with a bitmap passed through unchanged the
    // cache checks would say little.
    EXPECT_NE(first.pixel(1, 1), image->imageRefForSize(QSizeF(64, 48)).pixel(1, 1));
    // Copies of a QImage share one cacheKey() until one of them is modified, so equal keys mean
    // that no new conversion was made.
    EXPECT_EQ(managed(eciRGB).cacheKey(), first.cacheKey());
    // The size asked for does not matter for a bitmap file.
    EXPECT_EQ(managed(eciRGB, 1, false, false, QSizeF(10, 10)).cacheKey(), first.cacheKey());

    // Any other input makes a new bitmap, which is then the cached one.
    const QImage proof = managed(eciRGB, 1, false, true);
    ASSERT_FALSE(proof.isNull());
    EXPECT_NE(proof.cacheKey(), first.cacheKey());
    EXPECT_EQ(managed(eciRGB, 1, false, true).cacheKey(), proof.cacheKey());
    // The rows build on each other. After the proof, the first changes the intent and turns
    // proofing off, the second differs from the first in compensation alone, and the third from
    // the second in the output space alone.
    const struct
    {
        const char *name;
        QByteArray space;
        qint64 intent;
        bool bpc;
    } changes[] = {{"intent", eciRGB, 3, false}, {"compensation", eciRGB, 3, true}, {"space", sRGB, 3, true}};
    qint64 previous = proof.cacheKey();
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        const QImage made = managed(change.space, change.intent, change.bpc);
        ASSERT_FALSE(made.isNull());
        EXPECT_NE(made.cacheKey(), previous);
        previous = made.cacheKey();
    }
}

TEST_F(ColorTest, ALoadAndAProfileChangeMakeANewBitmap)
{
    qint64 previous = managed(eciRGB).cacheKey();
    // The file has not changed, so it is the load itself that must make the managed bitmap
    // outdated.
    image->loadImage();
    ASSERT_TRUE(settle(image));
    EXPECT_NE(managed(eciRGB).cacheKey(), previous);

    previous = managed(eciRGB).cacheKey();
    ASSERT_TRUE(writeProfile("ecirgb.icc", eciRGB));
    image->assignColorProfile(path("ecirgb.icc"));
    const QImage reassigned = managed(eciRGB);
    EXPECT_NE(reassigned.cacheKey(), previous);
    // Taken as eciRGB already, the pixels stay as they are.
    EXPECT_EQ(reassigned.pixel(1, 1), image->imageRefForSize(QSizeF(64, 48)).pixel(1, 1));
}

TEST_F(ColorTest, PDFPagesAreManagedPerPixelSize)
{
    PdfFixture pdf;
    pdf.pages = {PdfFixturePage{}};
    ASSERT_TRUE(pdf.write(path("doc.pdf")));
    MVXImage *page = insertOne("doc.pdf");
    ASSERT_TRUE(page);
    ASSERT_TRUE(settle(page));
    const auto request = [&](QSizeF size) {
        return page->imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(size, sRGB, 1, false,
                                                                                              false);
    };
    // Fractions are cut off, not rounded: 306.7 x 396.2 gives 306 x 396, and so does 306.2 x
    // 396.9, which therefore gets the same cached bitmap. 612 x 792 is another pixel size and is
    // made anew.
    const QImage first = request(QSizeF(306.7, 396.2));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(306, 396));
    EXPECT_EQ(request(QSizeF(306.2, 396.9)).cacheKey(), first.cacheKey());
    const QImage larger = request(QSizeF(612, 792));
    EXPECT_EQ(larger.size(), QSize(612, 792));
    EXPECT_NE(larger.cacheKey(), first.cacheKey());
}

TEST_F(ColorTest, BitmapSizesMustBeFiniteAtLeastOnePixelAndBelowTheCap)
{
    LogCapture log;
    // NaN fails every ordered comparison, so a test for "too small" or "too large" alone does not
    // catch it. A height of 0.5 is above zero but below one pixel, and 1e6 x 1e6 asks for 10^12
    // pixels.
    const QSizeF refused[] = {{kNaN, 10},         {10, kInfinity}, {0, 10},    {10, 0.5},
                              {-1, 10},           {1e6, 1e6},      {10, -kInfinity}};
    for (const QSizeF &size : refused) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        EXPECT_TRUE(image->imageRefForSize(size).isNull());
        EXPECT_TRUE(managed(sRGB, 1, false, false, size).isNull());
        EXPECT_TRUE(image->newFullResolutionImageForSize(size).isNull());
    }
    // Three requests for each of the seven sizes make at least 21 messages; the lower bound allows
    // a request to log more than once.
    EXPECT_GE(log.count("no bitmap of"), 3 * int(std::size(refused)));
    EXPECT_FALSE(image->imageRefForSize(QSizeF(1, 1)).isNull());
}

TEST_F(ColorTest, AnOutputSpaceIsRequired)
{
    LogCapture log;
    EXPECT_TRUE(managed(QByteArray()).isNull());
    EXPECT_EQ(log.count("outputColorSpace"), 1);
}

TEST_F(ColorTest, AssignedProfileIsReadFromRegularFilesOnly)
{
    ASSERT_TRUE(writeProfile("ecirgb.icc", eciRGB));
    ASSERT_TRUE(ImageFiles::makeFifo(path("fifo.icc")));
    ASSERT_TRUE(writeProfile("text.icc", "not a profile"));
    // A good profile is assigned first, so that an empty inputColorSpace() below also shows that a
    // failed assignment does not leave the earlier profile in force.
    image->assignColorProfile(path("ecirgb.icc"));
    EXPECT_EQ(image->inputColorSpace(), eciRGB);

    LogCapture log;
    for (const char *name : {"fifo.icc", "text.icc", "missing.icc"}) {
        SCOPED_TRACE(name);
        image->assignColorProfile(path(name));
        EXPECT_TRUE(image->inputColorSpace().isEmpty());
        // The bitmap's own space is used then.
        EXPECT_FALSE(managed(eciRGB).isNull());
    }
    image->assignColorProfile(QString());
    EXPECT_TRUE(image->inputColorSpace().isEmpty());
}

// A profile that Qt's colour space cannot hold (one of colour tables, a
// scanner's) embedded in a picture is the picture's on screen too, as if it
// were assigned; one that Little CMS cannot use for the pixels (damaged, or a
// CMYK profile in an RGB file) leaves the picture as one without a profile
// (sRGB), not as device values. Each is decoded by Qt's reader, whose PNG
// reader leaves such profiles out.
TEST_F(ColorTest, EmbeddedProfilesQtCannotHoldAreThePicturesOwn)
{
    // The printer profile is relabelled as a scanner's, and the next line makes sure that Qt
    // really rejects it. If Qt could hold it, the test would prove nothing about profiles Qt has
    // to leave out.
    const QByteArray scanner = TestProfiles::relabelled(TestProfiles::printer(), "Scanner", "scnr");
    ASSERT_FALSE(QColorSpace::fromIccProfile(scanner).isValid());
    ASSERT_TRUE(writeProfile("scanner.icc", scanner));
    QFile pressFile(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    ASSERT_TRUE(pressFile.open(QIODevice::ReadOnly));
    const QByteArray unusable[] = {TestProfiles::withTagsOutsideTheFile(scanner, ""), pressFile.readAll()};
    // A gradient compares many colours at once. The channels stay within a byte: at x = 63, y = 47
    // they are 252, 235 and 11.
    QImage colours(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixel(x, y, qRgb(x * 4, y * 5, 200 - x * 3));
    // Each call inserts a new image, so no assigned profile or cached bitmap carries over from an
    // earlier one. A failed insertion or load gives a null image.
    const auto shown = [&](const QString &name, const QString &assigned) -> QImage {
        MVXImage *picture = insertInDocument(name);
        if (!picture || !settle(picture))
            return {};
        if (!assigned.isEmpty())
            picture->assignColorProfile(path(assigned));
        return picture->imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(
            QSizeF(64, 48), eciRGB, 1, false, false);
    };
    // `profile` embedded in a copy of `plain` named `name`.
    const auto embedded = [&](const QString &plain, const QString &name, const QByteArray &profile) {
        // QFile::copy() does not overwrite, so each embedded file needs a name of its own. Copying
        // the encoded file instead of saving the picture again keeps a JPEG's pixel data the same,
        // which the exact comparison relies on.
        return QFile::copy(path(plain), path(name)) && ImageFiles::embedProfile(path(name), profile);
    };
    const struct
    {
        const char *suffix;
        QImage::Format format;
    } kinds[] = {{"jpg", QImage::Format_RGB32}, {"tif", QImage::Format_RGBX64}, {"png", QImage::Format_ARGB32}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.suffix);
        const QString suffix = QLatin1String(kind.suffix);
        const QString plain = QStringLiteral("plain.") + suffix;
        ASSERT_TRUE(colours.convertToFormat(kind.format).save(path(plain)));
        const QImage asAssigned = shown(plain, QStringLiteral("scanner.icc"));
        const QImage asSRGB = shown(plain, QString());
        ASSERT_FALSE(asAssigned.isNull());
        // If both looked alike, the comparisons below could not tell the embedded profile from the
        // sRGB fallback.
        ASSERT_NE(asAssigned, asSRGB);

        ASSERT_TRUE(embedded(plain, QStringLiteral("scanner.") + suffix, scanner));
        EXPECT_EQ(shown(QStringLiteral("scanner.") + suffix, QString()), asAssigned);
        for (qsizetype i = 0; i < qsizetype(std::size(unusable)); ++i) {
            SCOPED_TRACE(i);
            const QString name = QStringLiteral("unusable%1.").arg(i) + suffix;
            ASSERT_TRUE(embedded(plain, name, unusable[i]));
            EXPECT_EQ(shown(name, QString()), asSRGB);
        }
    }
}

// Assigning is one undo step; undo and redo restore the path before they
// announce it.
TEST_F(ColorTest, AssigningAProfileIsUndoable)
{
    resetPosted();
    QStringList seen;
    QObject observer;
    // The callback reads the profile while the notification is being delivered, so it records
    // whether the new value was already in place. Naming document() as the sender leaves out
    // notifications from others.
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, MVXImageInfoRefreshNotification, document(),
        [&](const platform::Notification &) { seen << image->colorProfile(); });

    inStep([&] { image->assignColorProfile(path("p.icc")); });
    EXPECT_EQ(image->colorProfile(), path("p.icc"));
    EXPECT_EQ(_undo.undoActionName(), "Assign Color Profile");

    // The profile already assigned: nothing.
    inStep([&] { image->assignColorProfile(path("p.icc")); });
    inStep([&] { image->assignColorProfile(QString()); });
    // Two real changes were made, so two undos empty the stack: first back to p.icc, then to no
    // profile. Had the repeated assignment left a step behind, canUndo() would still be true
    // afterwards.
    _undo.undo();
    EXPECT_EQ(image->colorProfile(), path("p.icc"));
    _undo.undo();
    EXPECT_EQ(image->colorProfile(), QString());
    EXPECT_FALSE(_undo.canUndo());
    _undo.redo();
    EXPECT_EQ(image->colorProfile(), path("p.icc"));
    EXPECT_EQ(_undo.undoActionName(), "Assign Color Profile");

    // The entries are, in order, the assignment, the clearing, two undos and the redo; the
    // repeated assignment has none.
    EXPECT_EQ(seen, QStringList({path("p.icc"), QString(), path("p.icc"), QString(), path("p.icc")}));

    // No profile to no profile is no change either.
    const qsizetype before = seen.size();
    inStep([&] { image->assignColorProfile(path("p.icc")); });
    EXPECT_EQ(seen.size(), before);
}

} // namespace
