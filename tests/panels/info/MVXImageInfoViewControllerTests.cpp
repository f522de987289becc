/*
 * Feeds the image info pane with real picture files, hand-made metadata dictionaries, browser
 * notifications and canvas selections, and compares the text of its labels with exact strings. A
 * picture reaches the pane by one of three ways: directly through setRepresentedObject, through a
 * notification posted for a document that setDocument has set before, or through a cell selected
 * on a canvas that setCanvas has set before. The notification center and the unit of measurement
 * are shared by the whole process, so the fixture fixes the unit for the print sizes expected
 * here.
 */
#include "panels/info/MVXImageInfoViewController.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXMediaBrowserNotifications.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "printing/colour/MVXColorUtils.h"

#include "CellCanvas.h"
#include "ImageFiles.h"
#include "InstalledProfile.h"
#include "UnitScope.h"

#include "platform/NotificationCenter.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

namespace {

using Field = MVXImageInfoViewController::Field;

// A JPEG with the camera's settings in its Exif data, written by exiv2.
bool writeCameraJPEG(const QString &path)
{
    // The JPEG has to exist first, because exiv2 opens a finished file and adds the tags to it.
    if (!ImageFiles::writeImage(path, QSize(60, 40), 72.0))
        return false;
    try {
        const auto image = Exiv2::ImageFactory::open(path.toStdString());
        // exiv2 loads the metadata only on this call; without it the write below would replace
        // what the file already holds with the new tags alone.
        image->readMetadata();
        // This is a copy, so the tags reach the file only through setExifData and writeMetadata.
        Exiv2::ExifData exif = image->exifData();
        // Exif states this tag on a logarithmic scale, where 4 stands for the f-number 2^(4/2) =
        // 4. The number in the file and the expected ƒ4.0 therefore agree.
        exif["Exif.Photo.ApertureValue"] = Exiv2::Rational(4, 1);
        exif["Exif.Photo.ExposureTime"] = Exiv2::Rational(1, 250);
        // 105/2 is 52.5, so the expected text also shows that the fraction is kept.
        exif["Exif.Photo.FocalLength"] = Exiv2::Rational(105, 2);
        // The cast picks the tag's 16-bit type, as exiv2 derives the stored type from the C++ type
        // assigned.
        exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(200);
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::Error &) {
        // exiv2 reports failures by throwing; the false result lets the caller's ASSERT_TRUE stop
        // the test there.
        return false;
    }
    return true;
}

bool writeOnePagePDF(const QString &path, const QSizeF &points)
{
    QPdfWriter writer(path);
    // The size has to be set before the painter begins, since it would otherwise not apply to the
    // first page.
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 10, 10), Qt::black);
    // Ending the painter completes the PDF, and its result tells whether that worked. The file
    // must be whole before a test reads it.
    return painter.end();
}

QString text(const MVXImageInfoViewController &pane, Field field)
{
    return pane.field(field)->text();
}

// Asks the palette for the role the label really draws its text with, so the colour is the visible
// one. The tests use it to tell embedded, assigned and missing profiles apart.
QColor profileColor(const MVXImageInfoViewController &pane)
{
    const QLabel *label = pane.field(Field::Profile);
    return label->palette().color(label->foregroundRole());
}

// The same dictionary serves as the user info of a browser notification and as the represented
// object, so the tests can take either way into the pane.
QVariantMap browserInfo(const QVariantMap &metadata, const QUrl &url)
{
    return {{MVXMetaDictKey, metadata}, {MVXURLKey, url}};
}

class MVXImageInfoViewControllerTest : public ::testing::Test
{
protected:
    // The image is wrapped as a plain QObject pointer. The dictionary does not own it, so the
    // image must live as long as the pane shows it.
    void show(MVXImage *image) { pane.setRepresentedObject({{MVXImageInfoViewController::kImageKey, QVariant::fromValue<QObject *>(image)}}); }
    QString file(const QString &name) const { return folder.filePath(name); }

    // Declared before the pane: the unit is in force when the pane is built, and the pane is gone
    // before this scope ends.
    UnitScope inches{MVXMeasurementUtils::Inches};
    QTemporaryDir folder;
    // Members are destroyed in reverse order, so the pane goes before the canvas and the document
    // it may still refer to.
    CellCanvas canvas;
    // The pane listens to the same default center the tests post to; with another center the
    // posted selections would not arrive.
    MVXImageInfoViewController pane{{&platform::NotificationCenter::defaultCenter(), nullptr,
                                     MVXMeasurementUtils::instance()}};
};

} // namespace

// Each file goes through the document's own import and then into the one shared pane. Only the
// fields listed for a file are checked, and an empty string demands that the field is blank.
TEST_F(MVXImageInfoViewControllerTest, ShowsTheFactsOfPictureFilesOfEachKind)
{
    ASSERT_TRUE(writeCameraJPEG(file("camera.jpg")));
    // PNG states its density in pixels per metre: 11811 × 0.0254 is 299.9994, shown as 300 ppi.
    ASSERT_TRUE(ImageFiles::writePNG(file("scan.png"), 90, 30, 8, 1, 11811));
    ASSERT_TRUE(ImageFiles::writeTIFF(file("print.tif"), {QSize(600, 300)}, 300));
    ASSERT_TRUE(writeOnePagePDF(file("page.pdf"), QSizeF(144, 72)));

    struct Case
    {
        const char *file;
        QList<QPair<Field, QString>> shown;
    };
    // The camera file's print size follows from the default resolution: 60 / 360 = 0.167 and 40 /
    // 360 = 0.111 inches. The TIFF gives 600 / 300 = 2 and 300 / 300 = 1, the PDF page 144 / 72 =
    // 2 and 72 / 72 = 1.
    const Case cases[] = {
        {"camera.jpg",
         {{Field::Name, "camera.jpg"},
          {Field::FileFormat, "JPEG Image"},
          {Field::Aperture, QString::fromUtf8("ƒ4.0")},
          {Field::ShutterSpeed, "1/250 s"},
          {Field::FocalLength, "52.5 mm"},
          {Field::Sensitivity, "ISO 200"},
          {Field::Captured, MVXImageInfoViewController::formatDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)))},
          // Qt states 72 ppi when nothing else is known: the default stands.
          {Field::Resolution, "360 ppi"},
          {Field::ImageSize, "60 x 40 px"},
          {Field::ImageSizeInMM, "0.17 x 0.11 in"},
          {Field::Profile, "No Profile Assigned"}}},
        {"scan.png", {{Field::FileFormat, "PNG Image"}, {Field::Resolution, "300 ppi"}, {Field::ImageSize, "90 x 30 px"}}},
        {"print.tif",
         {{Field::FileFormat, "TIFF Image"}, {Field::Resolution, "300 ppi"}, {Field::ImageSizeInMM, "2.00 x 1.00 in"}}},
        // A PDF page states no resolution: its size in points, nothing else.
        {"page.pdf",
         {{Field::FileFormat, "PDF File"}, {Field::ImageSize, "2.00 x 1.00 in"}, {Field::Resolution, ""}, {Field::ImageSizeInMM, ""}}},
    };
    // The order matters: page.pdf follows print.tif, so its blank fields also prove that the 300
    // ppi and the print size shown before are cleared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        MVXImage *image = canvas.model.addImageFromFile(file(QString::fromLatin1(c.file)));
        // Ends the whole test instead of one round, because the pane must not be given a null
        // image here.
        ASSERT_NE(image, nullptr);
        show(image);
        for (const auto &[field, expected] : c.shown)
            EXPECT_EQ(text(pane, field), expected) << "field " << int(field);
        // The date depends on when the test runs, so it only has to be there.
        EXPECT_FALSE(text(pane, Field::Modified).isEmpty());
    }
}

TEST_F(MVXImageInfoViewControllerTest, ShowsFileKindsSizesAndPrintSizesInTheUsersUnit)
{
    // The extension is given in capitals, as cameras write it; an unknown one gives an empty
    // string, not a fallback text.
    EXPECT_EQ(MVXImageInfoViewController::filetypeForExtension(QStringLiteral("CR2")), QStringLiteral("Canon RAW"));
    EXPECT_EQ(MVXImageInfoViewController::filetypeForExtension(QStringLiteral("xyz")), QString());

    // The notifications below are posted with this document as their object, so the pane has to
    // know it first.
    pane.setDocument(canvas.model.document());
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // No such file is ever written: the name and the kind can only come from the URL.
    center.post(MVXImageBrowserObjectSelectedNotification, canvas.model.document(),
                browserInfo({}, QUrl::fromLocalFile(file("IMG_0001.CR2"))));
    EXPECT_EQ(text(pane, Field::Name), QStringLiteral("IMG_0001.CR2"));
    EXPECT_EQ(text(pane, Field::FileFormat), QStringLiteral("Canon RAW"));
    center.post(MVXImageBrowserObjectSelectedNotification, canvas.model.document(),
                browserInfo({}, QUrl::fromLocalFile(file("scan.xyz"))));
    // The field must go blank, not keep "Canon RAW" from the selection before.
    EXPECT_EQ(text(pane, Field::FileFormat), QString());

    QFile big(file("big.jpg"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Growing the empty file gives it a size without picture data: 5242880 is 5 × 1024 × 1024, so
    // a megabyte counts 1024 × 1024 bytes here.
    ASSERT_TRUE(big.resize(5242880));
    big.close();
    // Only the horizontal resolution is stated, and it serves both directions: 3600 / 300 = 12 and
    // 2400 / 300 = 8 inches.
    const QVariantMap metadata{{"PixelWidth", 3600}, {"PixelHeight", 2400}, {"DPIWidth", 300.0}};
    center.post(MVXImageBrowserObjectSelectedNotification, canvas.model.document(),
                browserInfo(metadata, QUrl::fromLocalFile(big.fileName())));
    EXPECT_EQ(text(pane, Field::FileSize), QStringLiteral("5.00 MB"));
    EXPECT_EQ(text(pane, Field::Resolution), QStringLiteral("300 ppi"));
    EXPECT_EQ(text(pane, Field::ImageSize), QStringLiteral("3600 x 2400 px"));
    EXPECT_EQ(text(pane, Field::ImageSizeInMM), QStringLiteral("12.00 x 8.00 in"));

    // A change of unit fills the pane anew.
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters);
    // Nothing is posted again, so the pane must still hold the last selection to convert it: 12 ×
    // 2.54 = 30.48 and 8 × 2.54 = 20.32.
    EXPECT_EQ(text(pane, Field::ImageSizeInMM), QStringLiteral("30.48 x 20.32 cm"));
}

// A stated resolution that is no resolution (0, negative, not finite) is
// ignored like a missing one: the picture shows the default resolution and
// its print size at it.
TEST_F(MVXImageInfoViewControllerTest, AResolutionThatIsNoResolutionIsTheDefault)
{
    // A camera's JPEG whose Exif data states 0/1 pixels per inch.
    ASSERT_TRUE(ImageFiles::writeImage(file("zero.jpg"), QSize(600, 400), 72.0));
    try {
        const auto image = Exiv2::ImageFactory::open(file("zero.jpg").toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.XResolution"] = Exiv2::Rational(0, 1);
        exif["Exif.Image.YResolution"] = Exiv2::Rational(0, 1);
        // Unit 2 means inches in Exif, so only the zero value makes this resolution unusable.
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::Error &error) {
        // FAIL() returns from the function it stands in, which must therefore return void, as a
        // test body does.
        FAIL() << error.what();
    }
    MVXImage *camera = canvas.model.addImageFromFile(file("zero.jpg"));
    ASSERT_NE(camera, nullptr);
    show(camera);
    EXPECT_EQ(text(pane, Field::Resolution), QStringLiteral("360 ppi"));
    EXPECT_EQ(text(pane, Field::ImageSize), QStringLiteral("600 x 400 px"));
    // At the default resolution, 600 / 360 = 1.667 and 400 / 360 = 1.111 inches.
    EXPECT_EQ(text(pane, Field::ImageSizeInMM), QStringLiteral("1.67 x 1.11 in"));

    pane.setDocument(canvas.model.document());
    // Not a number needs its own round: every ordered comparison with it is false, so a test for
    // values of zero or less would let it through.
    for (const double stated : {0.0, -300.0, qInf(), -qInf(), qQNaN()}) {
        SCOPED_TRACE(stated);
        // Empties the pane first. Each round expects the same texts, so a notification without
        // effect would otherwise pass on what the round before left.
        pane.setRepresentedObject({});
        const QVariantMap metadata{{"PixelWidth", 600}, {"PixelHeight", 400}, {"DPIWidth", stated}};
        platform::NotificationCenter::defaultCenter().post(MVXImageBrowserObjectSelectedNotification,
                                                           canvas.model.document(),
                                                           browserInfo(metadata, QUrl::fromLocalFile(file("a.jpg"))));
        EXPECT_EQ(text(pane, Field::Resolution), QStringLiteral("360 ppi"));
        EXPECT_EQ(text(pane, Field::ImageSize), QStringLiteral("600 x 400 px"));
        EXPECT_EQ(text(pane, Field::ImageSizeInMM), QStringLiteral("1.67 x 1.11 in"));
    }
}

TEST_F(MVXImageInfoViewControllerTest, ShowsExposureTimesShortAndLong)
{
    struct Case
    {
        // A variant, because metadata may hold a number, a text or a list under the same key.
        QVariant exposure;
        QString shown;
    };
    // Up to one second the time is shown as a fraction, its divisor being the reciprocal: 1 /
    // 0.004 = 250. Longer times are plain seconds. Zero and negative times give nothing, a text is
    // passed on without a unit added, and a list is skipped even if it holds a usable number.
    const Case cases[] = {
        {0.004, "1/250 s"}, {1.0 / 3.0, "1/3 s"}, {1.0, "1/1 s"},     {2.0, "2 s"},
        {2.5, "2.5 s"},     {0.0, ""},           {-0.5, ""},         {QStringLiteral("1/60"), "1/60"},
        {QVariantList{0.5}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exposure.toString().toStdString());
        pane.setRepresentedObject(browserInfo({{"{Exif}", QVariantMap{{"ExposureTime", c.exposure}}}},
                                              QUrl::fromLocalFile(file("x.jpg"))));
        EXPECT_EQ(text(pane, Field::ShutterSpeed), c.shown);
    }
}

TEST_F(MVXImageInfoViewControllerTest, ShowsOutsideTextsAsTypedAndSkipsValuesOfTheWrongKind)
{
    // Text from a file must not be taken for markup: a label left to detect the format itself
    // would render this as rich text.
    const QString markup = QStringLiteral("<b>Camera</b> <img src=\"x\">");
    // Each entry here is either a list, a text where a number or dictionary is expected, or a date
    // in the wrong form. The height alone is valid, yet without a usable width no image size is
    // shown.
    pane.setRepresentedObject(browserInfo(
        {{"ProfileName", markup},
         {"ColorModel", QVariantList{1, 2}},
         {"PixelWidth", QStringLiteral("3600")},
         {"PixelHeight", 2400},
         {"{Exif}", QVariantMap{{"DateTimeOriginal", QStringLiteral("2024-05-06 07:08:09")},
                                {"ApertureValue", QStringLiteral("4")},
                                {"ISOSpeedRatings", QVariantList{400, 800}}}},
         {"{TIFF}", QStringLiteral("not a dictionary")}},
        QUrl::fromLocalFile(file("<img src=x>.tif"))));
    EXPECT_EQ(text(pane, Field::Profile), markup);
    // The text comparison above would pass for a rich text label too, as text() returns the
    // source. Only the format proves that the tags are shown literally.
    EXPECT_EQ(pane.field(Field::Profile)->textFormat(), Qt::PlainText);
    EXPECT_EQ(profileColor(pane), MVXImageInfoViewController::embeddedProfileColor());
    EXPECT_EQ(text(pane, Field::Name), QStringLiteral("<img src=x>.tif"));
    // A list of sensitivities is accepted and its first entry shown, unlike the lists given for
    // other fields.
    EXPECT_EQ(text(pane, Field::Sensitivity), QStringLiteral("ISO 400"));
    for (const Field skipped : {Field::ColorModel, Field::Captured, Field::Aperture, Field::ImageSize})
        EXPECT_EQ(text(pane, skipped), QString()) << int(skipped);

    // Dates count only in the exact Exif form.
    EXPECT_FALSE(MVXImageInfoViewController::formatDateFromMetaString(QStringLiteral("2024:05:06 07:08:09")).isEmpty());
    // In turn: single digits, a trailing space, a thirteenth month and an empty string.
    for (const char *date : {"2024:5:6 07:08:09", "2024:05:06 07:08:09 ", "2024:13:06 07:08:09", ""})
        EXPECT_EQ(MVXImageInfoViewController::formatDateFromMetaString(QString::fromLatin1(date)), QString()) << date;

    // Browser notifications without user info, or with entries of the wrong kind.
    pane.setDocument(canvas.model.document());
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The pane is still filled from above, so empty user info has to clear it.
    center.post(MVXImageBrowserObjectSelectedNotification, canvas.model.document(), {});
    // Casting the index visits each field from 0 up to kFieldCount, the profile included.
    for (int field = 0; field < MVXImageInfoViewController::kFieldCount; ++field)
        EXPECT_EQ(text(pane, Field(field)), QString());
    // Both entries are plain strings instead of a dictionary and a URL. Neither is used, but
    // unlike with empty user info the pane then states that there is no profile.
    center.post(MVXImageBrowserObjectSelectedNotification, canvas.model.document(),
                {{MVXMetaDictKey, QStringLiteral("metadata")}, {MVXURLKey, QStringLiteral("file:///etc/passwd")}});
    EXPECT_EQ(text(pane, Field::Name), QString());
    EXPECT_EQ(text(pane, Field::Profile), QStringLiteral("No Profile Assigned"));
}

TEST_F(MVXImageInfoViewControllerTest, FollowsTheCanvasSelectionAndTheAssignedProfile)
{
    QTemporaryDir profiles;
    const InstalledProfile profile(profiles.path());
    ASSERT_TRUE(profile.isWritten());
    const QString profilePath = profile.path();
    ASSERT_TRUE(ImageFiles::writeImage(file("plain.png"), QSize(40, 20)));
    ASSERT_TRUE(ImageFiles::writeImage(file("tagged.jpg"), QSize(40, 20), 0.0, Qt::darkCyan, QColorSpace::SRgb));
    MVXImage *plain = canvas.model.addImageFromFile(file("plain.png"));
    MVXImage *tagged = canvas.model.addImageFromFile(file("tagged.jpg"));
    MVXCell *plainCell = canvas.addCell(QRectF(20, 20, 100, 50), plain);
    MVXCell *taggedCell = canvas.addCell(QRectF(20, 200, 100, 50), tagged);
    // From here on the pane follows the selection of this canvas; the cells can be added before.
    pane.setCanvas(&canvas.canvas());

    canvas.controllerFor(taggedCell)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    EXPECT_EQ(text(pane, Field::Name), QStringLiteral("tagged.jpg"));
    EXPECT_FALSE(text(pane, Field::Profile).isEmpty());
    // The name comes from the profile inside the file, so any name but the missing-profile text
    // will do; the colour tells that it is an embedded one.
    EXPECT_NE(text(pane, Field::Profile), QStringLiteral("No Profile Assigned"));
    EXPECT_EQ(profileColor(pane), MVXImageInfoViewController::embeddedProfileColor());

    canvas.controllerFor(plainCell)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    EXPECT_EQ(text(pane, Field::Name), QStringLiteral("plain.png"));
    EXPECT_EQ(text(pane, Field::Profile), QStringLiteral("No Profile Assigned"));
    EXPECT_EQ(profileColor(pane), MVXImageInfoViewController::missingProfileColor());

    // Assigning a profile posts the refresh.
    canvas.model.inStep([&] { plain->assignColorProfile(profilePath); });
    // The selection has not changed since, so the new name and colour can only come from the
    // refresh.
    EXPECT_EQ(text(pane, Field::Profile), MVXColorUtils::nameForPath(profilePath));
    EXPECT_EQ(profileColor(pane), MVXImageInfoViewController::assignedProfileColor());

    // A cell showing the placeholder of a missing file keeps what is shown.
    tagged->setURL(MVXImage::placeholderImageURL());
    canvas.controllerFor(taggedCell)->selectWithShiftKeyPressedAndCmdKeyPressed(false, true);
    EXPECT_EQ(text(pane, Field::Name), QStringLiteral("plain.png"));

    // Unlike the placeholder, an empty selection does clear the pane.
    canvas.canvas().operations().deselectAll();
    for (int field = 0; field < MVXImageInfoViewController::kFieldCount; ++field)
        EXPECT_EQ(text(pane, Field(field)), QString());
}
