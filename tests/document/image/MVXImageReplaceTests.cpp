/*
 * Replaces the file behind an image that is already placed and follows the effects on the cells,
 * the undo stack and the posted notifications. The fixture shares one image between two cells,
 * then clears the undo stack and the counts, so a test built on it sees only its own effects. A
 * replacement changes URL, pixel size, bookmark and placements within the call, while the bitmap
 * arrives later, so settle() comes before a check of the new bitmap. A refused file, or the same
 * file again, must leave the old state and the undo stack alone.
 */
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXSection.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "LogCapture.h"
#include "PdfFixture.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>

namespace {

struct Placement
{
    float x, y, scale, rotation;
    // Exact comparison is enough, because the expected numbers, such as 0.375 and 131.25, have
    // exact binary values.
    friend bool operator==(const Placement &, const Placement &) = default;
};

std::ostream &operator<<(std::ostream &out, const Placement &p)
{
    return out << "(" << p.x << ", " << p.y << ") × " << p.scale << " at " << p.rotation << "°";
}

// An image of a wide file placed in two cells by hand (no document, so no
// layout moves them).
class ReplaceTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ImageFiles::writeImage(path("wide.jpg"), QSize(300, 100)));
        ASSERT_TRUE(ImageFiles::writeImage(path("tall.png"), QSize(100, 400)));
        image = insertOne("wide.jpg");
        ASSERT_TRUE(image);
        ASSERT_TRUE(settle(image));
        // The cells differ in shape, so a fit gives each its own scale and offset. At 0.25 the 300
        // by 100 picture covers 75 by 25 points and fills neither cell, which tells a restored
        // placement from a fitted one.
        for (const QRectF &frame : {QRectF(0, 0, 200, 200), QRectF(0, 300, 300, 150)}) {
            MVXCell *cell = MVXCell::insertInManagedObjectContext(&context());
            cell->setFrameAndRotationAndZ(frame, 0, 0);
            MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(&context());
            content->setCell(cell);
            content->setImage(image);
            // A placement of the user's own.
            content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(QPointF(7, 9), 0.25, 0,
                                                                                          false, false);
        }
        // Notifications still queued from the setup go out before the counts are reset; otherwise
        // they would be counted in the test.
        platform::NotificationQueue::defaultQueue().flush();
        _undo.removeAllActions();
        resetPosted();
    }

    // Copies the numbers out, so a list taken earlier keeps its values when the contents change.
    // The order is that of imageContents(), and the comparisons depend on it.
    QList<Placement> placements() const
    {
        QList<Placement> result;
        for (const MVXImageContent *content : image->imageContents())
            result << Placement{content->xValue(), content->yValue(), content->scaleValue(), content->rotationValue()};
        return result;
    }

    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

    MVXImage *image = nullptr;
};

TEST_F(ReplaceTest, ReplacingShowsTheNewFileAndUndoBringsTheOldOneBack)
{
    const QList<Placement> before = placements();
    const QByteArray bookmark = image->imageBookmark();
    // The result is carried out of the lambda because a failed ASSERT inside it would leave only
    // the lambda, not the test.
    platform::Result<void> result = platform::ResultOk();
    inStep([&] { result = image->replaceWithURL(url("tall.png")); });
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().toString());
    EXPECT_EQ(_undo.undoActionName(), "Change Image");
    EXPECT_EQ(image->URL(), url("tall.png"));
    EXPECT_EQ(QSizeF(image->width(), image->height()), QSizeF(100, 400));
    EXPECT_EQ(image->imageBookmark(), MVXImage::bookmarkForURL(url("tall.png")));
    // Fitted anew inside their cells: 200 / 400 and 150 / 400 points a pixel.
    EXPECT_EQ(placements(), QList<Placement>({{75, 0, 0.5, 0}, {131.25f, 0, 0.375, 0}}));
    // The old bitmap is gone at once; the new one is on its way.
    EXPECT_TRUE(image->imageRefForSize(QSizeF(100, 400)).isNull());
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(image->imageRefForSize(QSizeF(100, 400)).size(), QSize(100, 400));

    _undo.undo();
    EXPECT_EQ(image->URL(), url("wide.jpg"));
    EXPECT_EQ(image->width(), 300.0);
    EXPECT_EQ(image->imageBookmark(), bookmark);
    EXPECT_EQ(placements(), before);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(image->imageRefForSize(QSizeF(300, 100)).size(), QSize(300, 100));

    _undo.redo();
    EXPECT_EQ(image->URL(), url("tall.png"));
    // The picture is centred in its cell: at 0.5 it is 50 points wide, so x is (200 - 50) / 2 =
    // 75; at 0.375 it is 37.5 wide, so x is (300 - 37.5) / 2 = 131.25. The height fills the cell,
    // so y is 0.
    EXPECT_EQ(placements(), QList<Placement>({{75, 0, 0.5, 0}, {131.25f, 0, 0.375, 0}}));
    _undo.undo();
    EXPECT_EQ(placements(), before);
    EXPECT_EQ(image->URL(), url("wide.jpg"));
    ASSERT_TRUE(settle(image));
}

TEST_F(ReplaceTest, UndoBringsBackThePageOfAMultiPageFile)
{
    ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(10, 10), QSize(50, 20)}));
    // Index 1 picks the second page, 50 by 20. A width of 50 after the undo proves that the page
    // came back too, since the first page is 10 wide.
    const QList<MVXImage *> pages = insert("pages.tif", MVXImportedImage::IndexSet{1});
    ASSERT_EQ(pages.size(), 1);
    MVXImage *page = pages.first();
    ASSERT_TRUE(settle(page));
    _undo.removeAllActions();

    inStep([&] { ASSERT_TRUE(page->replaceWithURL(url("wide.jpg")).ok()); });
    EXPECT_EQ(page->pageIndexValue(), 0);
    EXPECT_FALSE(page->isMultiPage());
    _undo.undo();
    EXPECT_EQ(page->URL(), url("pages.tif"));
    EXPECT_EQ(page->pageIndexValue(), 1);
    EXPECT_EQ(page->width(), 50.0);
    EXPECT_TRUE(page->isMultiPage());
    ASSERT_TRUE(settle(page));
}

// Success without work: no undo step, no new load, and the bitmap stays available without
// settle().
TEST_F(ReplaceTest, TheSameFileChangesNothing)
{
    inStep([&] { EXPECT_TRUE(image->replaceWithURL(url("wide.jpg")).ok()); });
    EXPECT_FALSE(_undo.canUndo());
    EXPECT_FALSE(image->isLoading());
    EXPECT_FALSE(image->imageRefForSize(QSizeF(300, 100)).isNull());
}

// A file that cannot be read is refused before anything changes.
TEST_F(ReplaceTest, AFileThatCannotBeReadIsRefused)
{
    // Opening a fifo for reading normally blocks until a writer appears, so code that simply
    // opened this path could hang the test.
    ASSERT_TRUE(ImageFiles::makeFifo(path("fifo.png")));
    ASSERT_TRUE(QDir(path(".")).mkdir("folder.png"));
    QFile text(path("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("no image") > 0);
    text.close();
    ASSERT_TRUE(ImageFiles::writeImage(path("cut.png"), QSize(100, 100)));
    ASSERT_TRUE(ImageFiles::truncate(path("cut.png"), 12));
    // 17000 by 17000 is 289 million pixels, about 1.16 GB at 4 bytes each once decoded.
    ASSERT_TRUE(ImageFiles::writePNG(path("bomb.png"), 17000, 17000));
    QFile notPDF(path("broken.pdf"));
    ASSERT_TRUE(notPDF.open(QIODevice::WriteOnly) && notPDF.write("%PDF-1.4 nothing more") > 0);
    notPDF.close();

    const QList<Placement> before = placements();
    const QByteArray bookmark = image->imageBookmark();
    const LogCapture log;
    // The same image goes through all seven refusals without a reset, so a trace left by one shows
    // up in the checks of the next. The first name is never created.
    for (const char *name : {"missing.png", "fifo.png", "folder.png", "text.png", "cut.png", "bomb.png", "broken.pdf"}) {
        SCOPED_TRACE(name);
        platform::Result<void> result = platform::ResultOk();
        inStep([&] { result = image->replaceWithURL(url(name)); });
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, "folvio.image");
        EXPECT_EQ(result.error().code, MVXImage::NotReadable);
        EXPECT_TRUE(result.error().description.contains(name)) << qPrintable(result.error().description);
        EXPECT_EQ(image->URL(), url("wide.jpg"));
        EXPECT_EQ(image->imageBookmark(), bookmark);
        EXPECT_EQ(placements(), before);
        EXPECT_FALSE(image->isLoading());
        EXPECT_FALSE(image->imageRefForSize(QSizeF(300, 100)).isNull());
    }
    EXPECT_FALSE(_undo.canUndo());
    EXPECT_EQ(posted(MVXDocumentRedrawNotification), 0);
}

// In a document, replacing announces a redraw at once and a refresh when idle.
TEST_F(ImageTest, ReplacingInADocumentAnnouncesItself)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.jpg"), QSize(30, 20)));
    ASSERT_TRUE(ImageFiles::writeImage(path("b.jpg"), QSize(20, 30)));
    MVXImage *image = insertInDocument("a.jpg");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    resetPosted();
    inStep([&] { ASSERT_TRUE(image->replaceWithURL(QUrl::fromLocalFile(path("b.jpg"))).ok()); });
    EXPECT_EQ(posted(MVXDocumentRedrawNotification), 1);
    EXPECT_EQ(posted(MVXImageRefreshNotification), 0);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_GE(posted(MVXImageRefreshNotification), 1);
    EXPECT_EQ(image->section(), section());
    _undo.undo();
    EXPECT_EQ(image->URL(), QUrl::fromLocalFile(path("a.jpg")));
    // The count runs on from the reset: one redraw from the replacement and one from the undo.
    EXPECT_EQ(posted(MVXDocumentRedrawNotification), 2);
    ASSERT_TRUE(settle(image));
}

} // namespace
