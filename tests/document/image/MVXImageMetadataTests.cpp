/*
 * Checks what an image reports about its file: size in points, colour model, embedded profile,
 * displayed file name, page index and placement in a frame. The files are written with chosen
 * resolutions, profiles and page sizes, imported through the fixture's insert calls or an
 * MVXImportedImage, and the image's answers are compared with values worked out by hand or read
 * straight from MVXImageSource. Pixel sizes come from width() and height(), while
 * originalSizeWithDefaultDPI() turns them into points using the stated resolution or the default
 * passed in. The closing tests cover the page index set a candidate carries, and calls refused
 * because an image or URL is lacking.
 */
#include "document/image/MVXImage.h"
#include "document/image/MVXImageProperties.h"
#include "document/image/MVXImageSource.h"
#include "document/image/MVXImportedImage.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/store/ManagedObjectContext.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "LogCapture.h"
#include "PdfFixture.h"

#include <QColorSpace>
#include <QHash>

#include <cmath>

namespace {

using MetadataTest = ImageTest;

// Files of 360 × 240 pixels stating their resolution in the ways files do;
// their size in points with a default of 360 dpi.
struct ResolutionCase
{
    // Also the name of the file written, so it must be unique in the table, and its extension must
    // suit the writer.
    const char *name;
    std::function<bool(const QString &)> write;
    // Expected pixels × 72 / dpi: 360 pixels at 300 dpi are 86.4 points, at the default of 360 dpi
    // 72 points.
    double widthPt;
    double heightPt;
};

TEST_F(MetadataTest, SizeInPointsFollowsTheStatedResolution)
{
    // The writers below capture this by reference, so it has to outlive the table. The PNG rows
    // spell out 360 and 240 themselves and must be changed along with it.
    const QSize pixels(360, 240);
    const ResolutionCase cases[] = {
        // 72 dpi is what programs write when they know nothing: the default applies.
        {"jpeg72.jpg", [&](const QString &p) { return ImageFiles::writeImage(p, pixels, 72); }, 72.0, 48.0},
        {"jpeg300.jpg", [&](const QString &p) { return ImageFiles::writeImage(p, pixels, 300); }, 86.4, 57.6},
        {"tiff300.tif", [&](const QString &p) { return ImageFiles::writeTIFF(p, {pixels}, 300); }, 86.4, 57.6},
        {"tiff72.tif", [&](const QString &p) { return ImageFiles::writeTIFF(p, {pixels}, 72); }, 72.0, 48.0},
        // 118.11 pixels per centimetre are 299.9994 dpi.
        {"tiffPerCentimetre.tif", [&](const QString &p) { return ImageFiles::writeTIFF(p, {pixels}, 118.11, true); },
         86.4002, 57.6001},
        // A stated 0 is no resolution.
        {"tiffZero.tif", [&](const QString &p) { return ImageFiles::writeTIFF(p, {pixels}, 0); }, 72.0, 48.0},
        {"tiffNone.tif", [&](const QString &p) { return ImageFiles::writeTIFF(p, {pixels}); }, 72.0, 48.0},
        // pHYs 11811 pixels per metre: 299.9994 dpi.
        {"png11811.png", [&](const QString &p) { return ImageFiles::writePNG(p, 360, 240, 8, 3, 11811); }, 86.4002,
         57.6001},
        {"pngNone.png", [&](const QString &p) { return ImageFiles::writePNG(p, 360, 240, 8, 3); }, 72.0, 48.0},
    };
    for (const ResolutionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.write(path(c.name)));
        MVXImage *image = insertOne(c.name);
        ASSERT_TRUE(image);
        // Width and height stay in pixels whatever resolution the file states; only the size in
        // points depends on it.
        EXPECT_EQ(image->width(), 360.0);
        EXPECT_EQ(image->height(), 240.0);
        // Were the 72 dpi of jpeg72.jpg taken literally, its width would be 360 points instead of
        // 72.
        const QSizeF size = image->originalSizeWithDefaultDPI(360);
        EXPECT_NEAR(size.width(), c.widthPt, 1e-3);
        EXPECT_NEAR(size.height(), c.heightPt, 1e-3);
    }
}

TEST_F(MetadataTest, ResolutionIsReadFromThePropertiesAndTheirDictionaries)
{
    ASSERT_TRUE(ImageFiles::writeTIFF(path("a.tif"), {QSize(3600, 2400)}, 300));
    MVXImage *tiff = insertOne("a.tif");
    ASSERT_TRUE(tiff);
    EXPECT_DOUBLE_EQ(tiff->readMetaData(kMVXImagePropertyDPIWidth).toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(tiff->readMetaData(kMVXImagePropertyTIFFXResolution).toDouble(), 300.0);
    // Unit 2 means inches in TIFF, so the 300 above needs no conversion from centimetres.
    EXPECT_EQ(tiff->properties().value(kMVXImagePropertyTIFFDictionary).toMap().value("ResolutionUnit").toInt(), 2);
    // 3600 × 72 / 300 = 864 and 2400 × 72 / 300 = 576.
    EXPECT_EQ(tiff->originalSizeWithDefaultDPI(360), QSizeF(864, 576));
    // An unknown key gives an invalid variant, which callers can tell from a stored 0.
    EXPECT_FALSE(tiff->readMetaData("NoSuchKey").isValid());

    ASSERT_TRUE(ImageFiles::writePNG(path("b.png"), 3600, 2400, 8, 1, 11811));
    MVXImage *png = insertOne("b.png");
    ASSERT_TRUE(png);
    // This PNG offers no dpi value, so its size in points has to come from the pixels per metre.
    EXPECT_FALSE(png->readMetaData(kMVXImagePropertyDPIWidth).isValid());
    EXPECT_EQ(png->readMetaData(kMVXImagePropertyPNGXPixelsPerMeter).toDouble(), 11811.0);
    // 11811 × 0.0254 = 299.9994 dpi, which makes the width 864.0017 and the height 576.0012; a
    // tolerance of 1e-3 would be too tight here.
    EXPECT_NEAR(png->originalSizeWithDefaultDPI(360).width(), 864.0, 2e-3);
    EXPECT_NEAR(png->originalSizeWithDefaultDPI(360).height(), 576.0, 2e-3);
}

TEST_F(MetadataTest, PDFPageWithoutResolutionIsItsPointSize)
{
    PdfFixture pdf;
    pdf.pages = {PdfFixturePage{"[0 0 595 842]", {}, {}, {}}};
    ASSERT_TRUE(pdf.write(path("doc.pdf")));
    MVXImage *image = insertOne("doc.pdf");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPDFImage());
    // The default resolution must not touch a PDF page: at 360 dpi the width of 595 would shrink
    // to 119.
    EXPECT_EQ(image->originalSizeWithDefaultDPI(360), QSizeF(595, 842));
    EXPECT_EQ(image->colorModel(), kMVXImagePropertyColorModelRGB);
}

TEST_F(MetadataTest, ColourModelAndEmbeddedProfile)
{
    const QColorSpace eciRGB = QColorSpace::fromIccProfile(MVXColorUtils::eciRGBv2ProfileData());
    // Without this check, unreadable profile data would only show up later as a wrong profile
    // name.
    ASSERT_TRUE(eciRGB.isValid());
    ASSERT_TRUE(ImageFiles::writeImage(path("tagged.png"), QSize(40, 30), 0, Qt::red, eciRGB));
    ASSERT_TRUE(ImageFiles::writeImage(path("plain.jpg"), QSize(40, 30)));
    ASSERT_TRUE(ImageFiles::writeTIFF(path("gray.tif"), {QSize(40, 30)}));

    MVXImage *tagged = insertOne("tagged.png");
    MVXImage *plain = insertOne("plain.jpg");
    MVXImage *gray = insertOne("gray.tif");
    ASSERT_TRUE(tagged && plain && gray);
    EXPECT_EQ(tagged->embeddedProfileName(), "eciRGB v2");
    EXPECT_EQ(tagged->colorModel(), kMVXImagePropertyColorModelRGB);
    // Having no profile is reported as an empty name, and the colour model is known all the same.
    EXPECT_EQ(plain->embeddedProfileName(), QString());
    EXPECT_EQ(plain->colorModel(), kMVXImagePropertyColorModelRGB);
    EXPECT_EQ(gray->colorModel(), kMVXImagePropertyColorModelGray);
}

// An opened document reads only the pages' sizes of its files; their
// metadata, read when first asked for, is what the whole file gives, whether
// the size or the metadata is asked for first.
TEST_F(MetadataTest, AReopenedImageHasTheFilesWholeProperties)
{
    const QColorSpace eciRGB = QColorSpace::fromIccProfile(MVXColorUtils::eciRGBv2ProfileData());
    ASSERT_TRUE(ImageFiles::writeImage(path("tagged.jpg"), QSize(40, 30), 300, Qt::red, eciRGB));
    ASSERT_TRUE(ImageFiles::writeTIFF(path("gray.tif"), {QSize(40, 30)}, 150));
    ASSERT_TRUE(ImageFiles::writePNG(path("phys.png"), 40, 30, 8, 3, 11811));
    const QStringList files{"tagged.jpg", "gray.tif", "phys.png"};
    QHash<QString, QVariantMap> whole;
    for (const QString &file : files) {
        // The reference is read from the source directly, not through an MVXImage, so it does not
        // depend on how an image reads or keeps its properties.
        auto source = MVXImageSource::sourceWithURL(fileURL(path(file)));
        ASSERT_TRUE(source);
        whole.insert(file, (*source)->propertiesAtIndex(0));
        ASSERT_TRUE(insertInDocument(file));
    }
    // Each file has to bring its own kind of metadata; otherwise the comparisons below could pass
    // with the same entries lacking on both sides.
    EXPECT_TRUE(whole["tagged.jpg"].contains(kMVXImagePropertyProfileName));
    EXPECT_TRUE(whole["gray.tif"].contains(kMVXImagePropertyTIFFDictionary));
    EXPECT_TRUE(whole["phys.png"].contains(kMVXImagePropertyPNGDictionary));

    // Each order needs a freshly opened document, since images that have been asked once have
    // already read their metadata.
    for (const bool sizeFirst : {true, false}) {
        SCOPED_TRACE(sizeFirst ? "size first" : "metadata first");
        saveAndReopen(sizeFirst ? "size.folvio" : "metadata.folvio");
        const QList<MVXImage *> images = context().fetch<MVXImage>();
        ASSERT_EQ(images.size(), files.size());
        for (MVXImage *image : images) {
            // The file name finds the reference, so the order in which the images are fetched does
            // not matter.
            const QString file = image->URL().fileName();
            SCOPED_TRACE(file.toStdString());
            if (sizeFirst) {
                EXPECT_EQ(QSizeF(image->width(), image->height()), QSizeF(40, 30));
            }
            EXPECT_EQ(image->colorModel(), whole[file].value(kMVXImagePropertyColorModel).toString());
            EXPECT_EQ(image->properties(), whole[file]);
            // Asked again after the metadata in both rounds: reading the whole properties must
            // leave the size as it was.
            EXPECT_EQ(QSizeF(image->width(), image->height()), QSizeF(40, 30));
        }
    }
}

TEST_F(MetadataTest, FileNameAndCreationDate)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("holiday.jpg"), QSize(40, 30)));
    MVXImage *image = insertOne("holiday.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filename(), "holiday.jpg");
    EXPECT_FALSE(image->creationDate().isEmpty());

    PdfFixture pdf;
    pdf.pages = {PdfFixturePage{}, PdfFixturePage{}, PdfFixturePage{}};
    // Labels from page index 0 on in lower-case roman numerals, so the first two pages are i and
    // ii.
    pdf.pageLabels = "<< /Nums [0 << /S /r >>] >>";
    ASSERT_TRUE(pdf.write(path("report.pdf")));
    const QList<MVXImage *> pages = insert("report.pdf", MVXImportedImage::IndexSet{0, 1});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0]->filename(), "report.pdf (i)");
    EXPECT_EQ(pages[1]->filename(), "report.pdf (ii)");

    PdfFixture unlabelled;
    unlabelled.pages = {PdfFixturePage{}};
    ASSERT_TRUE(unlabelled.write(path("plain.pdf")));
    MVXImage *plain = insertOne("plain.pdf");
    ASSERT_TRUE(plain);
    // With a single page and no labels, nothing is added to the file name.
    EXPECT_EQ(plain->filename(), "plain.pdf");
}

// The result is relative to the frame's own corner. For the frame at (10, 10) of 100 × 40, the
// wide image takes the full width of 100 and so a height of 50; centred, that gives x = 0 and y =
// (40 - 50) / 2 = -5, with the frame's offset of 10 left out.
TEST_F(MetadataTest, RectForFrameFitsThePixelSizeAndCentresIt)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("wide.png"), QSize(200, 100)));
    ASSERT_TRUE(ImageFiles::writeImage(path("tall.png"), QSize(100, 200)));
    MVXImage *wide = insertOne("wide.png");
    MVXImage *tall = insertOne("tall.png");
    ASSERT_TRUE(wide && tall);
    // A landscape image in a frame of smaller aspect sticks out above and below.
    EXPECT_EQ(wide->rectForFrame(QRectF(10, 10, 100, 40)), QRectF(0, -5, 100, 50));
    EXPECT_EQ(wide->rectForFrame(QRectF(0, 0, 100, 100)), QRectF(0, 25, 100, 50));
    // A portrait image takes the frame's height instead: 100 high, 50 wide, x = (100 - 50) / 2 =
    // 25.
    EXPECT_EQ(tall->rectForFrame(QRectF(0, 0, 100, 100)), QRectF(25, 0, 50, 100));
}

// The pages of a multi-page TIFF; an index beyond the pages falls back to page 0.
class MultiPageTest : public ImageTest
{
protected:
    void SetUp() override
    {
        // The three sizes differ, so the size of an image tells which page it was made from.
        ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(300, 200), QSize(200, 300), QSize(120, 80)}, 300));
    }
};

TEST_F(MultiPageTest, CountsThePages)
{
    EXPECT_EQ(MVXImage::imageCountForURL(QUrl::fromLocalFile(path("pages.tif"))), 3u);
    ASSERT_TRUE(ImageFiles::writeImage(path("one.png"), QSize(10, 10)));
    EXPECT_EQ(MVXImage::imageCountForURL(QUrl::fromLocalFile(path("one.png"))), 1u);
    // A file that cannot be opened counts as 0 pages; the caller gets no separate error.
    EXPECT_EQ(MVXImage::imageCountForURL(QUrl::fromLocalFile(path("missing.png"))), 0u);
}

TEST_F(MultiPageTest, IndexSetBeyondThePagesFallsBackToPageZero)
{
    // Index 5 is neither dropped nor merged with index 0: there are two images, both of page 0.
    const QList<MVXImage *> images = insert("pages.tif", MVXImportedImage::IndexSet{0, 5});
    ASSERT_EQ(images.size(), 2);
    for (MVXImage *image : images) {
        EXPECT_EQ(image->pageIndexValue(), 0);
        EXPECT_EQ(image->width(), 300.0);
        // This speaks of the file, not of the page chosen, so it holds for page 0 too.
        EXPECT_TRUE(image->isMultiPage());
        EXPECT_EQ(image->managedObjectContext(), &context());
    }
}

TEST_F(MultiPageTest, WithoutIndexSetThereIsOneImageOfPageZero)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path("pages.tif")));
    const QList<MVXImage *> images = MVXImage::insertImageInManagedObject(&candidate, anchor());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0]->pageIndexValue(), 0);
    // The call fills in the candidate's missing index set, so afterwards the candidate says which
    // page was taken.
    ASSERT_TRUE(candidate.indexSet());
    EXPECT_EQ(*candidate.indexSet(), MVXImportedImage::IndexSet{0});
}

TEST_F(MultiPageTest, ALaterPageIsDecodedWithItsOwnSizeAndPixels)
{
    const QList<MVXImage *> images = insert("pages.tif", MVXImportedImage::IndexSet{2});
    ASSERT_EQ(images.size(), 1);
    MVXImage *image = images[0];
    EXPECT_EQ(image->pageIndexValue(), 2);
    EXPECT_EQ(QSizeF(image->width(), image->height()), QSizeF(120, 80));
    // Until the decode has ended, imageRefForSize() has only a null picture to give.
    ASSERT_TRUE(settle(image));
    const QImage proxy = image->imageRefForSize(QSizeF(120, 80));
    ASSERT_FALSE(proxy.isNull());
    EXPECT_EQ(proxy.size(), QSize(120, 80));
    // The size alone could be right with another page's pixels scaled to it, so a pixel is
    // compared as well.
    EXPECT_EQ(qGray(proxy.pixel(5, 5)), 80);
}

TEST_F(MultiPageTest, CandidateWithoutURLGivesNothing)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl());
    EXPECT_TRUE(MVXImage::insertImageInManagedObject(&candidate, anchor()).isEmpty());
    EXPECT_FALSE(MVXImage::imageForManagedObjectContextLoadImage(&candidate, &context(), false));
}

TEST_F(MultiPageTest, ImageForContextIsMadeButNotInserted)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path("pages.tif")));
    candidate.setIndexSet(MVXImportedImage::IndexSet{2});
    std::unique_ptr<MVXImage> image = MVXImage::imageForManagedObjectContextLoadImage(&candidate, &context(), false);
    ASSERT_TRUE(image);
    // The index set asked for page 2, but this call makes its one image from page 0.
    EXPECT_EQ(image->pageIndexValue(), 0);
    // The image belongs to no context, so the returned pointer is its only owner and a fetch does
    // not find it.
    EXPECT_EQ(image->managedObjectContext(), nullptr);
    // The last argument, false, is what keeps the decode from being started.
    EXPECT_FALSE(image->isLoading());
    EXPECT_TRUE(context().fetch<MVXImage>().isEmpty());
}

} // namespace

namespace {

// Calls without what they cannot work without are logged and refused.
TEST_F(ImageTest, BrokenPreconditionsAreLoggedAndRefused)
{
    const LogCapture log;
    EXPECT_FALSE(MVXImage::imageForManagedObjectContextLoadImage(nullptr, &context(), true));
    EXPECT_EQ(log.count("nil image"), 1);

    // A new image has no URL yet, which is what the refusals that follow depend on.
    MVXImage *image = MVXImage::insertInManagedObjectContext(&context());
    EXPECT_EQ(image->insertCopy(), nullptr);
    EXPECT_EQ(log.count("copying nil URL"), 1);
    EXPECT_FALSE(image->validatePropertiesAtIndex(0));
    EXPECT_FALSE(image->replaceWithURL(MVXImage::placeholderImageURL()).ok());
    EXPECT_EQ(log.count("replacing nil URL"), 1);

    // With a URL of its own, the image can now be refused only because of the new one, hence the
    // different message.
    image->setURL(MVXImage::placeholderImageURL());
    EXPECT_FALSE(image->replaceWithURL(QUrl()).ok());
    EXPECT_EQ(log.count("replacing with nil URL"), 1);
    // A refused replacement leaves the image with the URL it had.
    EXPECT_EQ(image->URL(), MVXImage::placeholderImageURL());
}

} // namespace
