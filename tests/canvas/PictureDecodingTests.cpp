#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXPagePreview.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImageCache.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"

#include <QTemporaryDir>
#include <QTest>

#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

namespace {

// Four pages with a picture each, none decoded yet (as an opened document's
// pictures are), on a canvas shown at 100 percent with room for about a page.
class PictureDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (qsizetype page = 0; page < 4; ++page) {
            MVXImage *picture = cells.model.addImageFromFile(cells.model.imageFile(QSize(400, 300)));
            ASSERT_NE(picture, nullptr);
            ASSERT_FALSE(picture->isLoading());
            cells.addCell(QRectF(40, 40, 400, 300), picture, 0, page);
            pictures << picture;
        }
        MVXMainDocumentViewController &canvas = cells.canvas();
        canvas.view()->resize(700, 900 + canvas.navigationBar()->sizeHint().height());
        canvas.view()->show();
        canvas.zoom().setLevel(100);
        cells.settle();
    }

    MVXDocumentScrollView &view() { return *cells.canvas().documentScrollView(); }
    void paint() { view().viewport()->grab(); }
    bool shown(const MVXImage *picture) const { return MVXImageCache::sharedCache().isShown(picture); }

    CellCanvas cells;
    QList<MVXImage *> pictures;
};

} // namespace

// A picture is decoded when the canvas first draws it, not before: the pages
// far from view decode nothing. What the canvas shows is what the image
// cache keeps first and decodes first.
TEST_F(PictureDecodingTest, OnlyThePicturesInViewDecode)
{
    cells.canvas().pageNavigation().scrollToPage(0);
    paint();
    EXPECT_TRUE(pictures[0]->isLoading());
    EXPECT_TRUE(shown(pictures[0]));
    for (qsizetype page = 2; page < 4; ++page) {
        EXPECT_FALSE(pictures[page]->isLoading()) << page;
        EXPECT_FALSE(shown(pictures[page])) << page;
    }

    cells.canvas().pageNavigation().scrollToPage(3);
    paint();
    EXPECT_TRUE(pictures[3]->isLoading());
    EXPECT_TRUE(shown(pictures[3]));
    EXPECT_FALSE(shown(pictures[0])) << "scrolled out of view";

    // Once decoded, the picture in view is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pictures[3]->isLoading(); }, 60000));
    EXPECT_FALSE(pictures[3]->imageRefForSize(QSizeF(400, 300)).isNull());
}

namespace {

// A red picture of 200 x 150 pixels written into `folder`; its path, empty when it could not be written.
QString redPictureIn(const QTemporaryDir &folder)
{
    QImage red(200, 150, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("red.png"));
    return red.save(path) ? path : QString();
}

} // namespace

// Saving writes a preview of each page changed since the last save. A page
// not shown since the document was opened has its pictures not decoded: its
// stored preview stays while nothing on it changed since the last save; a
// changed page is drawn anew, its pictures decoded for it at once.
TEST(PicturePreviewTest, AnUnchangedPageKeepsItsPreviewAndAChangedOneShowsItsPictures)
{
    QTemporaryDir folder;
    const QString redPicture = redPictureIn(folder);
    ASSERT_FALSE(redPicture.isEmpty());
    CellCanvas cells;
    QList<MVXImage *> pictures;
    QList<MVXCell *> placed;
    for (qsizetype page = 0; page < 2; ++page) {
        pictures << cells.model.addImageFromFile(redPicture);
        ASSERT_NE(pictures.last(), nullptr);
        placed << cells.addCell(QRectF(40, 40, 200, 150), pictures.last(), 0, page);
    }
    const auto shownAt = [](const QByteArray &preview, QPoint at) {
        const QImage image = QImage::fromData(preview, "JPEG");
        return image.isNull() ? QColor() : image.pixelColor(at);
    };
    const auto isRed = [](const QColor &color) { return color.red() > 200 && color.green() < 60 && color.blue() < 60; };

    // No preview yet: the pictures are decoded for the first ones.
    cells.canvas().savePageThumbnails();
    for (MVXCell *cell : std::as_const(placed))
        EXPECT_TRUE(isRed(shownAt(cell->page()->preview(), QPoint(140, 115))));
    ASSERT_TRUE(cells.model.context().saveAs(folder.filePath(QStringLiteral("doc.folvio"))).ok());

    // As after opening the file again: no picture decoded. The first page changes.
    for (MVXImage *picture : std::as_const(pictures))
        MVXImageCache::sharedCache().remove(picture);
    const QByteArray kept = placed[1]->page()->preview();
    cells.model.inStep([&] { placed[0]->setFrameAndRotationAndZ(QRectF(40, 340, 200, 150), 0, placed[0]->zValue()); });
    cells.settle();
    cells.canvas().savePageThumbnails();

    EXPECT_EQ(placed[1]->page()->preview(), kept);
    EXPECT_FALSE(pictures[1]->hasDisplayProxyForSize(QSizeF(200, 150))) << "nothing decoded for the unchanged page";
    EXPECT_FALSE(pictures[1]->isLoading());
    EXPECT_TRUE(isRed(shownAt(placed[0]->page()->preview(), QPoint(140, 415))));
    EXPECT_FALSE(isRed(shownAt(placed[0]->page()->preview(), QPoint(140, 115))));
}

// A save draws only the pages changed since the last one: the others keep
// the preview stored then, though their pictures are decoded and at hand.
TEST(PicturePreviewTest, ASaveDrawsOnlyThePagesChangedSinceTheLastOne)
{
    QTemporaryDir folder;
    const QString redPicture = redPictureIn(folder);
    ASSERT_FALSE(redPicture.isEmpty());
    CellCanvas cells;
    QList<MVXCell *> placed;
    for (qsizetype page = 0; page < 3; ++page) {
        MVXImage *picture = cells.model.addImageFromFile(redPicture);
        ASSERT_NE(picture, nullptr);
        placed << cells.addCell(QRectF(40, 40, 200, 150), picture, 0, page);
    }
    cells.canvas().savePageThumbnails();
    // Stored previews that no drawing of these pages gives: they show which pages were drawn again.
    QImage blue(60, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    for (MVXCell *cell : std::as_const(placed))
        ASSERT_TRUE(MVXPageThumbnailWriter::storePageThumbnail(cell->page(), blue));
    ASSERT_TRUE(cells.model.context().saveAs(folder.filePath(QStringLiteral("doc.folvio"))).ok());
    const QByteArray stored = placed[0]->page()->preview();

    cells.model.inStep([&] { placed[1]->setFrameAndRotationAndZ(QRectF(40, 340, 200, 150), 0, placed[1]->zValue()); });
    cells.settle();
    cells.canvas().savePageThumbnails();

    EXPECT_EQ(placed[0]->page()->preview(), stored);
    EXPECT_EQ(placed[2]->page()->preview(), stored);
    const QImage drawn = QImage::fromData(placed[1]->page()->preview(), "JPEG");
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GT(qRed(drawn.pixel(140, 415)), 200) << "the changed page is drawn as it is now";
}

// A picture larger than its cell shows within the cell only: cropped at the
// cell's edges in the page's clean drawing (previews, print) as on screen.
TEST(PicturePreviewTest, APictureLargerThanItsCellIsCroppedAtTheCellsEdges)
{
    QTemporaryDir folder;
    const QString redPicture = redPictureIn(folder);
    ASSERT_FALSE(redPicture.isEmpty());
    CellCanvas cells;
    MVXImage *picture = cells.model.addImageFromFile(redPicture);
    ASSERT_NE(picture, nullptr);
    MVXCell *cell = cells.addCell(QRectF(140, 140, 200, 150), picture);
    // The picture scaled by hand to three times the cell, about its centre, as the Image palette does.
    MVXCellViewController *controller = cells.controllerFor(cell);
    ASSERT_NE(controller, nullptr);
    controller->setSelectedWasClicked(true, true);
    MVXCellOperations &operations = cells.canvas().operations();
    operations.beginGlobalUpdatingCells();
    operations.resizeSelectedCellContents(3.0);
    operations.endGlobalUpdatingCells();
    cells.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->isLoading(); }, 60000));
    MVXImage::decodeDisplayProxiesNow({{picture, QSizeF(600, 450)}});

    const QImage page = cells.page(0).preview().pageThumbnail();
    ASSERT_FALSE(page.isNull());
    ASSERT_NEAR(cell->imageContent()->scaleValue(), 3.0, 1e-6);
    const auto isRed = [&page](QPoint at) {
        const QColor color = page.pixelColor(at);
        return color.red() > 200 && color.green() < 60 && color.blue() < 60;
    };
    EXPECT_TRUE(isRed(QPoint(240, 215))) << "the cell's middle";
    EXPECT_TRUE(isRed(QPoint(142, 142)));
    EXPECT_TRUE(isRed(QPoint(337, 287)));
    for (const QPoint outside : {QPoint(137, 215), QPoint(343, 215), QPoint(240, 137), QPoint(240, 293)})
        EXPECT_FALSE(isRed(outside)) << outside.x() << "," << outside.y() << " lies outside the cell";
}
