/*
 * Checks a PDF page's geometry, its colour-managed bitmaps and its drawable image object against
 * small PDF files written on the fly. The fixture writes a page description to a numbered file,
 * opens it and returns the page, keeping the document wrapper until the next file replaces it. The
 * marked page has a red mark at the lower-left and a blue one at the upper-left corner of its crop
 * box, so two pixel samples tell turning, flipping and shifting apart. The transform tests build
 * pages from bare boxes and need no file.
 */
#include "document/image/MVXImageProperties.h"
#include "document/pdf/MVXPDFDocument.h"
#include "document/pdf/MVXPDFPage.h"
#include "document/pdf/MVXPDFPageImage.h"
#include "printing/colour/MVXColorUtils.h"

#include "LogCapture.h"
#include "PdfFixture.h"

#include <QColorSpace>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Box = MVXPDFPage::Box;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class PDFPageTest : public ::testing::Test
{
protected:
    // Opens a one-page document and returns that page.
    std::unique_ptr<MVXPDFPage> page(const PdfFixturePage &page)
    {
        PdfFixture fixture;
        fixture.pages = {page};
        return firstPage(fixture);
    }

    // Writes the fixture under a new number, so files from earlier calls in the same test stay as
    // they are. The new document replaces the one in _document, and pages returned earlier must
    // work on without that wrapper. Failures are EXPECTs because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    std::unique_ptr<MVXPDFPage> firstPage(const PdfFixture &fixture)
    {
        const QString path = _dir.filePath(QStringLiteral("page%1.pdf").arg(++_files));
        EXPECT_TRUE(fixture.write(path));
        _document = std::make_unique<MVXPDFDocument>(QUrl::fromLocalFile(path));
        auto page = _document->pageAtIndex(0);
        EXPECT_TRUE(page);
        return page;
    }

    // Declared before _document, so the document is destroyed first and its file's folder
    // afterwards.
    QTemporaryDir _dir;
    // Number of the file written last, starting at 1. The size test rebuilds that file's path from
    // it.
    int _files = 0;
    std::unique_ptr<MVXPDFDocument> _document;
};

// The crop box 36 36 300 × 400 on a letter page, marked in its corners.
PdfFixturePage markedPage(const QByteArray &rotate = {})
{
    PdfFixturePage page;
    // A PDF box names two corners, not a corner and a size: 336 − 36 = 300 wide and 436 − 36 = 400
    // high. The offset of 36 exposes code that takes the crop box to start at the origin.
    page.cropBox = "[36 36 336 436]";
    page.rotate = rotate;
    page.content = cornerMarks(36, 36, 400);
    return page;
}

// The thresholds are wide because renderings come in sRGB and in eciRGB, where the same red has
// other channel values.
bool isRed(QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }
bool isBlue(QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }
// Exact on purpose: white is the same in both colour spaces, and the comparison includes alpha, so
// a transparent pixel does not pass.
bool isWhite(QColor c) { return c == QColor(Qt::white); }

TEST_F(PDFPageTest, SizesAndPropertiesFollowTheCropBoxAndRotation)
{
    struct Case
    {
        const char *name;
        QByteArray mediaBox;
        QByteArray cropBox;
        QByteArray rotate;
        QSizeF crop;  // as seen
        QSizeF media; // as seen
    };
    // The crop is cut to the media box: 500 to 612 leaves 112 and 700 to 792 leaves 92. Rotations
    // count modulo 360, so 450 acts as 90 and swaps the sides, while 45 is ignored. An empty crop
    // box falls back to the media box, an unusable media box to letter size.
    const Case cases[] = {
        {"letter", "[0 0 612 792]", "", "", {612, 792}, {612, 792}},
        {"letter turned", "[0 0 612 792]", "", "90", {792, 612}, {792, 612}},
        {"crop turned", "[0 0 612 792]", "[36 36 336 436]", "90", {400, 300}, {792, 612}},
        {"crop upside down", "[0 0 612 792]", "[36 36 336 436]", "180", {300, 400}, {612, 792}},
        {"turned back", "[0 0 612 792]", "", "-90", {792, 612}, {792, 612}},
        {"turned five times", "[0 0 612 792]", "", "450", {792, 612}, {792, 612}},
        {"not a quarter turn", "[0 0 612 792]", "", "45", {612, 792}, {612, 792}},
        {"crop beyond the media", "[0 0 612 792]", "[500 700 900 900]", "", {112, 92}, {612, 792}},
        {"crop without area", "[0 0 612 792]", "[0 0 0 0]", "", {612, 792}, {612, 792}},
        {"corners swapped", "[612 792 0 0]", "", "", {612, 792}, {612, 792}},
        {"inherited from the tree", "", "", "", {595, 842}, {595, 842}},
        {"no media box at all", "[0 0]", "", "", {612, 792}, {612, 792}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfFixture fixture;
        // The page tree gets a media box only when the page has none. Otherwise the "[0 0]" case
        // could inherit 595 × 842 and would not reach the letter fallback.
        fixture.treeMediaBox = c.mediaBox.isEmpty() ? QByteArray("[0 0 595 842]") : QByteArray();
        fixture.pages = {PdfFixturePage{c.mediaBox, c.cropBox, c.rotate, {}}};
        const auto pdfPage = firstPage(fixture);
        ASSERT_TRUE(pdfPage);
        EXPECT_EQ(pdfPage->sizeForBox(Box::CropBox), c.crop);
        EXPECT_EQ(pdfPage->sizeForBox(Box::MediaBox), c.media);

        // The renderer sees the same page.
        QPdfDocument renderer;
        renderer.load(_dir.filePath(QStringLiteral("page%1.pdf").arg(_files)));
        EXPECT_EQ(renderer.pagePointSize(0), c.crop);

        const QVariantMap properties = pdfPage->properties();
        // The pixel properties hold the turned crop box in points, such as 792 × 612 for the
        // turned letter page, and not the size of a rendering.
        EXPECT_EQ(properties.value(kMVXImagePropertyPixelWidth), QVariant(c.crop.width()));
        EXPECT_EQ(properties.value(kMVXImagePropertyPixelHeight), QVariant(c.crop.height()));
        EXPECT_EQ(properties.value(kMVXImagePropertyColorModel), QVariant(QStringLiteral("RGB")));
        EXPECT_EQ(properties.value(kMVXImagePropertyProfileName), QVariant(QStringLiteral("eciRGB v2")));
    }
}

TEST(PDFPageTransformTest, MapsTheTurnedCropBoxOntoTheBitmapWidth)
{
    struct Case
    {
        const char *name;
        // Unlike the PDF arrays above, this is x, y, width, height.
        QRectF cropBox;
        int rotation;
        QSizeF size;
        double scale;
        QPointF lowerLeftLandsAt; // where the crop box's corner (x, y) goes
    };
    // The scale comes from the width alone: 270 / 540 = 0.5, whatever the height of 9999 says. The
    // result keeps y pointing up, so after a quarter turn clockwise the lower-left corner lands at
    // the upper left, which is (0, 306) on a 396 × 306 area.
    const Case cases[] = {
        {"upright, moved crop box", {36, 36, 540, 720}, 0, {270, 9999}, 0.5, {0, 0}},
        {"a quarter turn", {0, 0, 612, 792}, 90, {396, 306}, 0.5, {0, 306}},
        {"upside down", {0, 0, 612, 792}, 180, {306, 396}, 0.5, {306, 396}},
        {"three quarters", {10, 20, 612, 792}, 270, {792, 612}, 1.0, {792, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Null stands where a document would be: the transform needs only the boxes and the
        // rotation, and nothing is rendered.
        const MVXPDFPage page({nullptr, 0, {c.cropBox, c.cropBox, c.rotation}, {}, {}});
        const QTransform transform = page.transformForSize(c.size);
        const QSizeF seen = page.sizeForBox(Box::CropBox);

        EXPECT_EQ(transform.mapRect(c.cropBox), QRectF(QPointF(), seen * c.scale));
        EXPECT_EQ(transform.map(c.cropBox.topLeft()), c.lowerLeftLandsAt); // topLeft() is (x, y)
    }
}

TEST(PDFPageTransformTest, APageWithoutAreaHasNoScale)
{
    // The crop box has no width to divide by. Instead of an infinite scale the page gives the
    // identity.
    const MVXPDFPage page({nullptr, 0, {QRectF(0, 0, 612, 792), QRectF(), 90}, {}, {}});
    EXPECT_TRUE(page.transformForSize({100, 100}).isIdentity());
}

TEST_F(PDFPageTest, RendersTheCropBoxTurnedClockwiseOnWhite)
{
    struct Case
    {
        QByteArray rotate;
        QSize size;
        QPoint red;  // near the crop box's lower-left corner
        QPoint blue; // near its upper-left corner
    };
    // The sizes equal the turned crop box, so one point is one pixel. With growing clockwise turns
    // the red mark goes from lower left to upper left, upper right and lower right.
    const Case cases[] = {
        {"0", {300, 400}, {10, 390}, {10, 10}},
        {"90", {400, 300}, {10, 10}, {390, 10}},
        {"180", {300, 400}, {290, 10}, {290, 390}},
        {"270", {400, 300}, {390, 290}, {10, 290}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate.constData());
        const auto pdfPage = page(markedPage(c.rotate));
        const QImage bitmap = pdfPage->imageRefForSize(c.size);
        ASSERT_EQ(bitmap.size(), c.size);
        EXPECT_TRUE(isRed(bitmap.pixelColor(c.red)));
        EXPECT_TRUE(isBlue(bitmap.pixelColor(c.blue)));
        // The centre lies clear of both marks and shows that the background is filled with opaque
        // white.
        EXPECT_TRUE(isWhite(bitmap.pixelColor(c.size.width() / 2, c.size.height() / 2)));
    }
}

TEST_F(PDFPageTest, ThePageIsScaledToTheWidthWithItsLowerEdgeAtTheBottom)
{
    const auto pdfPage = page(markedPage());
    // Twice the page's height: the page fills the lower half.
    const QImage tall = pdfPage->imageRefForSize({300, 800});
    ASSERT_EQ(tall.size(), QSize(300, 800));
    EXPECT_TRUE(isRed(tall.pixelColor(10, 790)));
    // At scale 300 / 300 = 1 the page is 400 rows high and stands on row 799, so its top edge is
    // row 400. Row 410 is just inside the blue mark, row 390 just above the page.
    EXPECT_TRUE(isBlue(tall.pixelColor(10, 410)));
    EXPECT_TRUE(isWhite(tall.pixelColor(10, 390)));
}

TEST_F(PDFPageTest, RenderingsAreTaggedECIRGBWithTheColoursOfTheSRGBRendering)
{
    const auto pdfPage = page(markedPage());
    const QImage eci = pdfPage->imageRefForSize({300, 400});
    // Same pixel size as the eciRGB bitmap, so the two can be compared byte by byte.
    const QImage srgb = pdfPage->newPageImageAtScale(1.0, false);
    ASSERT_EQ(eci.size(), srgb.size());
    EXPECT_EQ(eci.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(srgb.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(eci.colorSpace(), MVXPDFPage::eciRGBColorSpace());
    EXPECT_EQ(eci.colorSpace().iccProfile(), MVXColorUtils::eciRGBv2ProfileData());
    EXPECT_EQ(srgb.colorSpace(), QColorSpace(QColorSpace::SRgb));

    const QByteArray in = MVXColorUtils::sRGBProfileData();
    const QByteArray out = MVXColorUtils::eciRGBv2ProfileData();
    cmsHPROFILE inProfile = cmsOpenProfileFromMem(in.constData(), cmsUInt32Number(in.size()));
    cmsHPROFILE outProfile = cmsOpenProfileFromMem(out.constData(), cmsUInt32Number(out.size()));
    // Without cmsFLAGS_COPY_ALPHA the alpha bytes of the zeroed output row would stay 0 and differ
    // from the opaque bitmap.
    cmsHTRANSFORM transform =
        cmsCreateTransform(inProfile, TYPE_RGBA_8, outProfile, TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_COPY_ALPHA);
    ASSERT_TRUE(transform);
    // One running maximum replaces 300 × 400 × 4 = 480,000 separate expectations, so a failure
    // prints a single number.
    int worst = 0;
    for (int y = 0; y < srgb.height(); ++y) {
        QByteArray expected(srgb.bytesPerLine(), '\0');
        cmsDoTransform(transform, srgb.constScanLine(y), expected.data(), cmsUInt32Number(srgb.width()));
        // Runs over the four bytes of each pixel only, leaving out any padding at the end of a
        // row.
        for (int i = 0; i < srgb.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(uchar(expected[i])) - int(eci.constScanLine(y)[i])));
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(inProfile);
    cmsCloseProfile(outProfile);
    // One step per channel is allowed for rounding.
    EXPECT_LE(worst, 1);
    // Red is re-encoded, white stays white.
    EXPECT_NE(eci.pixelColor(10, 390), srgb.pixelColor(10, 390));
    EXPECT_TRUE(isWhite(eci.pixelColor(150, 200)));
}

TEST_F(PDFPageTest, RenderingsAreCachedByTheirWholePixelSize)
{
    PdfFixturePage letter;
    letter.rotate = "90";
    const auto pdfPage = page(letter);

    // Sizes are cut, not rounded: 396.7 × 306.2 becomes 396 × 306. The next request, 396.2 ×
    // 306.9, is cut to the same size and must return the same bitmap, which shows in an equal
    // cacheKey.
    const QImage first = pdfPage->imageRefForSize({396.7, 306.2});
    ASSERT_EQ(first.size(), QSize(396, 306));
    EXPECT_EQ(pdfPage->imageRefForSize({396.2, 306.9}).cacheKey(), first.cacheKey());

    const QImage wider = pdfPage->imageRefForSize({400, 306});
    ASSERT_EQ(wider.size(), QSize(400, 306));
    EXPECT_NE(wider.cacheKey(), first.cacheKey());

    // A refused size leaves the cache as it is.
    LogCapture log;
    EXPECT_TRUE(pdfPage->imageRefForSize({kNaN, 306}).isNull());
    EXPECT_EQ(pdfPage->imageRefForSize({400, 306}).cacheKey(), wider.cacheKey());
}

TEST_F(PDFPageTest, BitmapSizesMustBeFiniteWholeAndUnderThePixelLimit)
{
    const auto pdfPage = page(markedPage());
    // A page 1 point wide and 10,000 high: any width of its bitmap makes a
    // rendering far taller than the bitmap asked for.
    PdfFixturePage tall;
    tall.mediaBox = "[0 0 1 10000]";
    // A page outlives its document wrapper: the first page stays usable.
    const auto tallPage = page(tall);

    // 0.99 is cut to 0 pixels. 16385 × 16384 is one column more than a square of 16384. The tall
    // page asks for just 30000 × 100 pixels, but scaled to that width it would be 10,000 × 30,000
    // = 300,000,000 rows high, so the page rendering has to be checked as well as the bitmap.
    const struct
    {
        const char *name;
        // Borrowed from the unique_ptrs above, which live until the test ends.
        MVXPDFPage *page;
        QSizeF size;
    } cases[] = {
        {"NaN width", pdfPage.get(), {kNaN, 100}},
        {"infinite height", pdfPage.get(), {100, kInfinity}},
        {"negative infinity", pdfPage.get(), {-kInfinity, 100}},
        {"below a pixel", pdfPage.get(), {0.99, 100}},
        {"zero", pdfPage.get(), {100, 0}},
        {"negative", pdfPage.get(), {-5, 100}},
        {"absurd zoom", pdfPage.get(), {1e6, 1e6}},
        {"one pixel over the limit", pdfPage.get(), {16385, 16384}},
        {"page rendering over the limit", tallPage.get(), {30000, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(c.page->imageRefForSize(c.size).isNull());
        // A refusal is reported exactly once. The LogCapture is made anew for each case.
        EXPECT_EQ(log.count(QStringLiteral("no bitmap of")), 1);
    }
    // The smallest size allowed still renders after the row of refusals.
    EXPECT_EQ(pdfPage->imageRefForSize({1, 1}).size(), QSize(1, 1));
}

TEST_F(PDFPageTest, NewPageImagesAreWholePointsTimesTheScale)
{
    PdfFixturePage odd;
    // The fraction is dropped from the page size, so 612.5 points give 612 pixels at scale 1 and
    // 306 at scale 0.5.
    odd.mediaBox = "[0 0 612.5 792]";
    const auto pdfPage = page(odd);

    const QImage white = pdfPage->newPageImageAtScale(1.0, false);
    ASSERT_EQ(white.size(), QSize(612, 792));
    EXPECT_TRUE(isWhite(white.pixelColor(0, 0)));
    EXPECT_TRUE(isWhite(white.pixelColor(611, 791)));

    // The second argument leaves out the white background, so an empty page is transparent.
    const QImage clear = pdfPage->newPageImageAtScale(1.0, true);
    ASSERT_EQ(clear.size(), QSize(612, 792));
    EXPECT_EQ(clear.pixelColor(300, 400).alpha(), 0);

    EXPECT_EQ(pdfPage->newPageImageAtScale(0.5, false).size(), QSize(306, 396));

    // This call replaces the fixture's document, yet pdfPage is used again in the loop below.
    const auto marked = page(markedPage("90"));
    const QImage turned = marked->newPageImageAtScale(1.0, false);
    ASSERT_EQ(turned.size(), QSize(400, 300));
    EXPECT_TRUE(isRed(turned.pixelColor(10, 10)));
    EXPECT_TRUE(isBlue(turned.pixelColor(390, 10)));

    const struct
    {
        const char *name;
        double scale;
    } refused[] = {{"NaN", kNaN}, {"infinite", kInfinity}, {"zero", 0.0}, {"negative", -1.0}, {"absurd", 1e6}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(pdfPage->newPageImageAtScale(c.scale, false).isNull());
    }

    PdfFixturePage sliver;
    // Half a point is cut to 0 whole points, which leaves no bitmap to make even at a valid scale.
    sliver.mediaBox = "[0 0 0.5 792]";
    EXPECT_TRUE(page(sliver)->newPageImageAtScale(1.0, false).isNull());
}

// What a painter leaves on a white canvas of `size` device pixels after
// `draw` (with `scale` applied to the painter first).
QImage drawnOnWhite(QSize size, double scale, const std::function<void(QPainter &)> &draw)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // `draw` works in units of 1 / scale device pixels: at scale 4 a rectangle 75 wide covers 300
    // pixels.
    painter.scale(scale, scale);
    draw(painter);
    // Ends painting before the canvas is handed out, as the painter would otherwise still be
    // active on it during the return.
    painter.end();
    return canvas;
}

TEST_F(PDFPageTest, TheImageObjectDrawsThePageIntoAnyRectangle)
{
    struct Case
    {
        QByteArray rotate;
        QSizeF size;
        // Device pixels of a 400 × 500 canvas with the image drawn 1:1 at
        // (20, 20) through a painter zoomed four times.
        QPoint red;
        QPoint blue;
        QPoint besideRed; // one pixel beyond the red square's edge
    };
    // The rectangle at (5, 5) with a quarter of the page's size covers, at zoom 4, the page's own
    // size from (20, 20) on. The upright page thus ends at row 420 and its red mark, 50 points
    // wide, at column 70: 68 must be red and 71 white. For the turned page the blue mark ends at
    // column 420.
    const Case cases[] = {
        {"0", {300, 400}, {22, 418}, {22, 22}, {71, 418}},
        {"90", {400, 300}, {22, 22}, {418, 22}, {71, 22}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotate.constData());
        const auto pdfPage = page(markedPage(c.rotate));
        const std::shared_ptr<const MVXPDFPageImage> image = pdfPage->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(pdfPage->image(), image) << "made once and kept";
        EXPECT_EQ(image->size(), c.size);

        // Rendered at the device's resolution: the square's edge is sharp,
        // not the blur of a rendering at a quarter of the size scaled up.
        const QImage zoomed = drawnOnWhite({440, 440}, 4.0, [&](QPainter &painter) {
            image->drawInRect(painter, QRectF(QPointF(5, 5), c.size / 4));
        });
        EXPECT_TRUE(isRed(zoomed.pixelColor(c.red)));
        EXPECT_TRUE(isRed(zoomed.pixelColor(c.besideRed - QPoint(3, 0))));
        EXPECT_TRUE(isWhite(zoomed.pixelColor(c.besideRed)));
        EXPECT_TRUE(isBlue(zoomed.pixelColor(c.blue)));

        // Stretched over the rectangle, with nothing drawn around it and no
        // background of its own.
        const QImage stretched = drawnOnWhite({300, 300}, 1.0, [&](QPainter &painter) {
            // Green shows through wherever the page paints nothing, so the centre of the page must
            // still be green afterwards.
            painter.fillRect(QRectF(0, 0, 300, 300), Qt::green);
            image->drawInRect(painter, QRectF(100, 100, 100, 100));
        });
        EXPECT_EQ(stretched.pixelColor(99, 150), QColor(Qt::green));
        EXPECT_EQ(stretched.pixelColor(150, 201), QColor(Qt::green));
        EXPECT_EQ(stretched.pixelColor(150, 150), QColor(Qt::green));
        // The page is squeezed to 100 × 100, covering 100 to 199 both ways. 103 and 197 lie 3
        // pixels inside its edges, and c.red tells which edge the mark is at.
        EXPECT_TRUE(isRed(stretched.pixelColor(c.red.x() > 200 ? 197 : 103, c.red.y() > 200 ? 197 : 103)));
    }
}

TEST_F(PDFPageTest, TheImageObjectRefusesSizesItCannotRender)
{
    const auto pdfPage = page(markedPage());
    const std::shared_ptr<const MVXPDFPageImage> image = pdfPage->image();
    // What counts is the size in device pixels: 300 × 0.001 = 0.3 is below one, and 100 × 1000
    // makes 100,000 pixels a side.
    const struct
    {
        const char *name;
        QRectF rect;
        double scale;
    } cases[] = {
        {"below a device pixel", {0, 0, 0.4, 100}, 1.0},
        {"below a device pixel when zoomed out", {0, 0, 300, 400}, 0.001},
        {"empty", {10, 10, 0, 0}, 1.0},
        {"NaN", {0, 0, kNaN, 100}, 1.0},
        {"over the pixel limit", {0, 0, 100, 100}, 1000.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const QImage drawn =
            drawnOnWhite({50, 50}, c.scale, [&](QPainter &painter) { image->drawInRect(painter, c.rect); });
        EXPECT_EQ(log.count(QStringLiteral("no bitmap of")), 1);
        // Comparing with an untouched white canvas of the same format proves that a refused
        // drawing leaves no pixel behind.
        QImage white(drawn.size(), drawn.format());
        white.fill(Qt::white);
        EXPECT_EQ(drawn, white);
    }
}

// A page picker shows one page after another in one wrapper: nothing made of
// the page shown before may stand in for the new one.
TEST_F(PDFPageTest, SettingAnotherPageShowsItEverywhere)
{
    PdfFixture fixture;
    fixture.pages = {markedPage(), markedPage("90")};
    // Lower-case roman numerals from page index 0 on, so the second page is "ii".
    fixture.pageLabels = "<< /Nums [0 << /S /r >>] >>";
    const auto pdfPage = firstPage(fixture);
    const QImage first = pdfPage->imageRefForSize({300, 400});
    ASSERT_TRUE(isBlue(first.pixelColor(10, 10)));
    const std::shared_ptr<const MVXPDFPageImage> firstImage = pdfPage->image();

    const auto second = _document->pageAtIndex(1);
    pdfPage->setPdfPage(second->pdfPage());
    EXPECT_EQ(pdfPage->pdfPage().index, 1);
    EXPECT_EQ(pdfPage->pdfPage().document, second->pdfPage().document);
    EXPECT_EQ(pdfPage->pageIndex(), 1);
    EXPECT_EQ(pdfPage->label(), QStringLiteral("ii"));
    EXPECT_EQ(pdfPage->sizeForBox(Box::CropBox), QSizeF(400, 300));
    EXPECT_EQ(pdfPage->properties().value(kMVXImagePropertyPixelWidth), QVariant(400.0));

    // The same pixel size renders the new page: scaled to the width, the
    // turned page fills the lower 225 rows, white above.
    const QImage turned = pdfPage->imageRefForSize({300, 400});
    ASSERT_EQ(turned.size(), QSize(300, 400));
    EXPECT_NE(turned.cacheKey(), first.cacheKey());
    EXPECT_TRUE(isWhite(turned.pixelColor(10, 10)));
    // The scale is 300 / 400 = 0.75, the page 300 × 0.75 = 225 rows high, and its top edge row 400
    // − 225 = 175. The red mark, turned to the upper left, therefore covers row 185.
    EXPECT_TRUE(isRed(turned.pixelColor(10, 185)));

    const std::shared_ptr<const MVXPDFPageImage> image = pdfPage->image();
    EXPECT_NE(image, firstImage);
    EXPECT_EQ(image->size(), QSizeF(400, 300));
    // An image object handed out before still draws its own page.
    EXPECT_EQ(firstImage->size(), QSizeF(300, 400));
    const QImage drawn = drawnOnWhite({300, 400}, 1.0, [&](QPainter &painter) {
        firstImage->drawInRect(painter, QRectF(0, 0, 300, 400));
    });
    EXPECT_TRUE(isBlue(drawn.pixelColor(10, 10)));
}

TEST_F(PDFPageTest, PagesOfOneDocumentRenderOnSeveralThreadsAtOnce)
{
    PdfFixture fixture;
    for (const char *rotate : {"0", "90", "180", "270", "0", "90", "180", "270"})
        fixture.pages << markedPage(rotate);
    // The returned page is dropped; the call is made for the document it leaves in _document.
    firstPage(fixture);
    QList<quint64> indexes;
    for (quint64 index = 0; index < _document->pageCount(); ++index)
        indexes << index;

    // Each task makes a page of its own from the shared document. blockingMapped waits for all
    // tasks, so capturing `this` is sound, and returns the results in the order of the indexes,
    // which the check below relies on.
    const QList<QSize> sizes = QtConcurrent::blockingMapped(indexes, [this](quint64 index) {
        auto pdfPage = _document->pageAtIndex(index);
        return pdfPage->imageRefForSize(pdfPage->sizeForBox(Box::CropBox)).size();
    });
    // Odd indexes hold the pages turned by 90 or 270, whose sides are swapped. A failed rendering
    // would show here as an empty size.
    for (qsizetype index = 0; index < sizes.size(); ++index)
        EXPECT_EQ(sizes[index], index % 2 ? QSize(400, 300) : QSize(300, 400));
}

} // namespace
