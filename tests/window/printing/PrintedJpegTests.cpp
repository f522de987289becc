#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"

#include "CellCanvas.h"
#include "ImageDifference.h"
#include "ImageFiles.h"
#include "OneShotPage.h"
#include "TestProfiles.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What drawing from 3-byte instead of 4-byte pixels may change of a printed
// sample: the painter resamples them through different code that rounds the
// weights of a smooth resample differently, two levels at most (in 0.2 % of
// this page's samples; one level in 6 %).
constexpr int kFormatRounding = 2;

// A photograph stand-in: gradients with grain, so that every sample counts.
QImage photo()
{
    QImage picture(300, 200, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = int(random.bounded(24u)) - 12;
            picture.setPixel(x, y, qRgb(qBound(0, x * 255 / 300 + grain, 255), qBound(0, y + grain, 255),
                                        qBound(0, 200 - x / 3 + grain, 255)));
        }
    return picture;
}

// The page of `file` on a 400 x 300 point page: upright, turned by 30
// degrees, and enlarged twice within its cell (cropped), printed at 144 dpi
// colour managed into `printer` (ICC data); with the profile file
// `assignedProfile` assigned to the picture unless empty.
QImage printedPage(const QString &file, const QByteArray &printer = TestProfiles::printer(),
                   const QString &assignedProfile = {})
{
    CellCanvas cells;
    cells.model.setPageSize(QSizeF(400, 300));
    MVXImage *picture = cells.model.addImageFromFile(file);
    if (!picture)
        return {};
    if (!assignedProfile.isEmpty())
        picture->assignColorProfile(assignedProfile);
    cells.addCell(QRectF(10, 10, 150, 100), picture);
    cells.addCell(QRectF(200, 20, 150, 100), picture, 30);
    MVXCell *cropped = cells.addCell(QRectF(20, 150, 160, 120), picture);
    cells.settle();
    MVXCellViewController *controller = cells.controllerFor(cropped);
    if (!controller)
        return {};
    controller->picture().setContentScale(cropped->imageContent()->scaleValue() * 2);
    cells.settle();
    return oneShotPage(cells.page(), 144, cells.model.document(), printer);
}

} // namespace

// A JPEG picture prints from its 3-byte decode what its 4-byte decode
// printed: the page of the JPEG against the same page of a lossless copy of
// the reader's decode of it, which prints from 4-byte pixels.
TEST(PrintedJpeg, PrintsWhatItsFourBytePixelsPrinted)
{
    QTemporaryDir folder;
    const QString jpeg = folder.filePath(QStringLiteral("photo.jpg"));
    const QString png = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo().save(jpeg, "JPEG", 90));
    ASSERT_TRUE(QImage(jpeg).save(png));

    const QImage fromJpeg = printedPage(jpeg);
    const QImage fromPng = printedPage(png);
    ASSERT_FALSE(fromJpeg.isNull());
    ASSERT_EQ(fromJpeg.size(), fromPng.size());
    EXPECT_LE(largestDifference(fromJpeg, fromPng), kFormatRounding);
    // The pictures were printed: the page is not blank where they lie.
    EXPECT_NE(fromJpeg.pixelColor(fromJpeg.width() / 4, fromJpeg.height() / 4), QColor(Qt::white));
}

// A grey photograph that carries no profile is sRGB's grey, as the screen
// shows it: it prints as the same photograph stored in colour does, not as
// device values of the printer.
TEST(PrintedJpeg, AGreyPictureWithoutProfilePrintsAsItsColourCopy)
{
    QTemporaryDir folder;
    const QString grey = folder.filePath(QStringLiteral("grey.jpg"));
    const QString colour = folder.filePath(QStringLiteral("colour.png"));
    ASSERT_TRUE(photo().convertToFormat(QImage::Format_Grayscale8).save(grey, "JPEG", 90));
    const QImage decoded = QImage(grey);
    ASSERT_EQ(decoded.format(), QImage::Format_Grayscale8);
    ASSERT_FALSE(decoded.colorSpace().isValid());
    ASSERT_TRUE(decoded.convertToFormat(QImage::Format_RGB32).save(colour));

    // Greys of gamma 1.8: sRGB's greys land elsewhere in it.
    QFile rommFile(QStringLiteral("/usr/share/color/icc/ghostscript/rommrgb.icc"));
    ASSERT_TRUE(rommFile.open(QIODevice::ReadOnly));
    const QByteArray romm = rommFile.readAll();

    const QImage fromGrey = printedPage(grey, romm);
    const QImage fromColour = printedPage(colour, romm);
    ASSERT_FALSE(fromGrey.isNull());
    ASSERT_EQ(fromGrey.size(), fromColour.size());
    EXPECT_LE(largestDifference(fromGrey, fromColour), kFormatRounding);
}

// A profile that Qt's colour space cannot hold (one of colour tables, a
// scanner's) embedded in a picture is still the picture's: it prints as the
// same pixels with that profile assigned, not as sRGB (or sRGB's grey). A
// colour JPEG prints from its rows as they decode; a PNG with alpha and a
// 16-bit TIFF from the reader's whole decode, a grey PNG from its rows put
// together whole.
TEST(PrintedJpeg, PicturesPrintThroughEmbeddedProfilesQtCannotHold)
{
    const QByteArray scanner = TestProfiles::relabelled(TestProfiles::printer(), "Scanner", "scnr");
    const QByteArray grayScanner = TestProfiles::grayScanner();
    QTemporaryDir folder;
    const struct
    {
        const char *suffix;
        QImage::Format format;
        const QByteArray &profile;
    } kinds[] = {{"jpg", QImage::Format_RGB32, scanner},
                 {"png", QImage::Format_ARGB32, scanner},
                 {"tif", QImage::Format_RGBX64, scanner},
                 {"png", QImage::Format_Grayscale8, grayScanner}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(testing::Message() << kind.suffix << " " << kind.format);
        ASSERT_FALSE(QColorSpace::fromIccProfile(kind.profile).isValid());
        const QString profile = folder.filePath(QStringLiteral("scanner.icc"));
        const QString embedded = folder.filePath(QStringLiteral("embedded.") + QLatin1String(kind.suffix));
        const QString plain = folder.filePath(QStringLiteral("plain.") + QLatin1String(kind.suffix));
        QFile::remove(embedded);
        ASSERT_TRUE(TestProfiles::writeFile(profile, kind.profile));
        ASSERT_TRUE(photo().convertToFormat(kind.format).save(plain));
        ASSERT_TRUE(QFile::copy(plain, embedded));
        ASSERT_TRUE(ImageFiles::embedProfile(embedded, kind.profile));

        const QImage fromEmbedded = printedPage(embedded);
        const QImage fromAssigned = printedPage(plain, TestProfiles::printer(), profile);
        ASSERT_FALSE(fromEmbedded.isNull());
        ASSERT_EQ(fromEmbedded.size(), fromAssigned.size());
        EXPECT_EQ(largestDifference(fromEmbedded, fromAssigned), 0);
        // The profile changes what prints: taken as sRGB, the page would differ.
        EXPECT_GT(largestDifference(fromAssigned, printedPage(plain)), 10);
    }
}
