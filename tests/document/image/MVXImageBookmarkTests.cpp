/*
 * Checks how an image finds its file again from a stored locator: making the locator, refusing bad
 * ones, and showing the placeholder while the file is away. The longer tests save and reopen the
 * document between steps and rename or rewrite files on disk in the meantime, which makes the
 * images resolve their stored locators afresh. Images are fetched again after a reopening, and
 * pending decodes are settled before the context is replaced or the test ends.
 */
#include "document/image/MVXImage.h"
#include "document/image/MVXImageBookmark.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "PdfFixture.h"

#include "platform/store/ManagedObjectContext.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFile>

namespace {

using LocatorTest = ImageTest;

TEST_F(LocatorTest, LocatorNamesTheRegularFileAtItsPath)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(10, 10)));
    const QByteArray bookmark = MVXImage::bookmarkForURL(fileURL(path("a.png")));
    ASSERT_FALSE(bookmark.isEmpty());
    EXPECT_EQ(MVXImage::urlForBookmark(bookmark), fileURL(path("a.png")));
    const auto locator = MVXImageBookmark::fromData(bookmark);
    ASSERT_TRUE(locator);
    // The locator also records size and modification time, but they do not decide the match: the
    // 20x20 file written below is not the recorded 10x10 one and is still found by its path.
    EXPECT_EQ(locator->size(), QFileInfo(path("a.png")).size());
    EXPECT_EQ(locator->modified(), QFileInfo(path("a.png")).lastModified().toUTC());

    // A file written anew at the same path is still the file.
    ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(20, 20)));
    EXPECT_EQ(MVXImage::urlForBookmark(bookmark), fileURL(path("a.png")));
}

TEST_F(LocatorTest, NoLocatorForWhatIsNotARegularFile)
{
    ASSERT_TRUE(ImageFiles::makeFifo(path("fifo.png")));
    ASSERT_TRUE(QDir(path(".")).mkdir("folder.png"));
    // The FIFO and the folder exist under an image's name without being regular files; the
    // placeholder's own URL gets no locator either. A plain blocking open of a FIFO without a
    // writer would hang the test.
    for (const QUrl &url : {fileURL(path("missing.png")), fileURL(path("fifo.png")), fileURL(path("folder.png")),
                            QUrl("https://example.com/a.png"), MVXImage::placeholderImageURL(), QUrl()}) {
        SCOPED_TRACE(qPrintable(url.toString()));
        EXPECT_TRUE(MVXImage::bookmarkForURL(url).isEmpty());
    }
}

TEST_F(LocatorTest, DamagedOrStaleLocatorsGiveThePlaceholder)
{
    ASSERT_TRUE(ImageFiles::makeFifo(path("fifo.png")));
    // Builds a well-formed locator with the given path and version, so that a case can spoil one
    // entry while the rest stays valid.
    const auto locator = [](const QCborValue &path, qint64 version = 1) {
        QCborMap map;
        map.insert(QStringLiteral("v"), version);
        map.insert(QStringLiteral("path"), path);
        map.insert(QStringLiteral("size"), 1);
        map.insert(QStringLiteral("mtime"), 0);
        return map.toCborValue().toCbor();
    };
    // The explicit length keeps the zero byte inside the second case's data, where it would
    // otherwise end the string. The last path is a slash and kMaxDataBytes one-byte characters, so
    // the encoded map is above the limit even before its other entries are counted.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not CBOR", QByteArray("\xff\x00\x13garbage", 10)},
        {"an array", QCborArray{1, 2}.toCborValue().toCbor()},
        {"relative path", locator(QStringLiteral("a.png"))},
        {"path not text", locator(42)},
        {"other version", locator(path("fifo.png"), 2)},
        {"missing file", locator(path("missing.png"))},
        {"a FIFO", locator(path("fifo.png"))},
        {"too large", locator(QString(MVXImageBookmark::kMaxDataBytes, QLatin1Char('a')).prepend('/'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXImage::urlForBookmark(c.data), MVXImage::placeholderImageURL());
    }
}

// A document whose image file has been moved shows the placeholder; a copy
// of that image keeps the locator, so both find the file once it is back.
TEST_F(LocatorTest, MovedFileShowsThePlaceholderAndCopiesKeepTheLocator)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("photo.jpg"), QSize(60, 40)));
    MVXImage *image = insertOne("photo.jpg");
    ASSERT_TRUE(image);
    const QByteArray bookmark = image->imageBookmark();
    ASSERT_FALSE(bookmark.isEmpty());
    ASSERT_TRUE(settle(image));
    saveAndReopen("first.folvio");

    // The reopened document has not been asked about its image yet. Saving it with the file gone
    // must carry the stored locator over to the second document unchanged.
    ASSERT_TRUE(QFile::rename(path("photo.jpg"), path("moved.jpg")));
    saveAndReopen("second.folvio");
    QList<MVXImage *> images = context().fetch<MVXImage>();
    ASSERT_EQ(images.size(), 1);
    MVXImage *missing = images.first();
    EXPECT_TRUE(missing->isPlaceholderImage());
    EXPECT_EQ(missing->URL(), MVXImage::placeholderImageURL());
    EXPECT_EQ(missing->filename(), "Image not found");
    EXPECT_EQ(missing->creationDate(), QString());
    EXPECT_EQ(missing->imageBookmark(), bookmark);
    // The placeholder picture is shown in its place.
    EXPECT_FALSE(drawn(missing, QSizeF(100, 100)).isNull());

    MVXImage *copy = nullptr;
    // The copy is made while the file cannot be found, so its locator has to come from the
    // original's stored bytes and not from the placeholder's URL, for which bookmarkForURL() gives
    // nothing.
    inStep([&] { copy = missing->insertCopy(); });
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isPlaceholderImage());
    EXPECT_EQ(copy->imageBookmark(), bookmark);
    ASSERT_TRUE(settle(copy));
    saveAndReopen("third.folvio");

    ASSERT_TRUE(QFile::rename(path("moved.jpg"), path("photo.jpg")));
    saveAndReopen("fourth.folvio");
    images = context().fetch<MVXImage>();
    ASSERT_EQ(images.size(), 2);
    for (MVXImage *found : images) {
        EXPECT_EQ(found->URL(), fileURL(path("photo.jpg")));
        EXPECT_EQ(found->width(), 60.0);
        EXPECT_EQ(found->filename(), "photo.jpg");
        ASSERT_TRUE(settle(found));
    }
}

// Opening a document reads none of its picture files: each is read when its
// image is first asked about it, so what is in the file then is what shows;
// reading it is no change of the document. A page beyond the file's pages
// falls back to page 0 then, as it did on opening.
TEST_F(LocatorTest, AnOpenedImageReadsItsFileWhenFirstAsked)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("photo.jpg"), QSize(60, 40)));
    ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(10, 10), QSize(20, 10), QSize(30, 15)}));
    ASSERT_TRUE(settle(insertOne("photo.jpg")));
    // Index 2 is the third page, the 30x15 one. The file written later has one page, so the index
    // no longer fits.
    const QList<MVXImage *> third = insert("pages.tif", MVXImportedImage::IndexSet{2});
    ASSERT_EQ(third.size(), 1);
    ASSERT_TRUE(settle(third.first()));
    saveAndReopen("lazy.folvio");

    // Changed after opening, before anything looked.
    ASSERT_TRUE(QFile::remove(path("photo.jpg")));
    ASSERT_TRUE(ImageFiles::writeImage(path("photo.jpg"), QSize(80, 20)));
    ASSERT_TRUE(QFile::remove(path("pages.tif")));
    ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(50, 25)}));
    EXPECT_FALSE(context().hasChanges());

    for (MVXImage *image : context().fetch<MVXImage>()) {
        // The URL tells the images apart, so the order of the fetch does not matter. The new sizes
        // prove the late read: 80x20 instead of 60x40 for the photo, and a width of 50 on page 0
        // instead of 30 on page 2 for the TIFF.
        if (image->URL() == fileURL(path("photo.jpg"))) {
            EXPECT_EQ(image->width(), 80.0);
            EXPECT_EQ(image->height(), 20.0);
            EXPECT_FALSE(image->isMultiPage());
        } else {
            EXPECT_EQ(image->URL(), fileURL(path("pages.tif")));
            EXPECT_EQ(image->width(), 50.0);
            EXPECT_EQ(image->pageIndexValue(), 0);
        }
        EXPECT_FALSE(drawn(image, QSizeF(100, 100)).isNull());
    }
}

// Page 2 of a multi-page file stands in a document while the file is away:
// the placeholder shows, but the page chosen in the file is kept (on opening,
// by copies, across a file replacement and its undo), nothing is marked
// changed, and page 2 shows again once the file is back.
TEST_F(LocatorTest, AMissingFileKeepsThePageChosenInIt)
{
    PdfFixture pdf;
    // The boxes widen from page to page, so page 2 is recognised by its width of 300, as the
    // TIFF's is by 30.
    for (const char *box : {"[0 0 100 100]", "[0 0 200 100]", "[0 0 300 150]"})
        pdf.pages << PdfFixturePage{box, {}, {}, {}};
    ASSERT_TRUE(pdf.write(path("pages.pdf")));
    ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(10, 10), QSize(20, 10), QSize(30, 15)}));
    ASSERT_TRUE(ImageFiles::writeImage(path("other.png"), QSize(60, 40)));

    const struct
    {
        const char *file;
        double pageWidth; // of page 2
    } cases[] = {{"pages.tif", 30}, {"pages.pdf", 300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        // Both rounds share one context, so the images of the previous file are deleted; otherwise
        // the counts of one and two below would not hold.
        for (MVXImage *old : context().fetch<MVXImage>())
            context().deleteObject(old);
        const QList<MVXImage *> inserted = insert(file, MVXImportedImage::IndexSet{2});
        ASSERT_EQ(inserted.size(), 1);
        ASSERT_EQ(inserted.first()->pageIndexValue(), 2);
        ASSERT_TRUE(settle(inserted.first()));
        saveAndReopen(file + ".present.folvio");

        ASSERT_TRUE(QFile::rename(path(file), path(file + ".away")));
        saveAndReopen(file + ".missing.folvio");
        QList<MVXImage *> images = context().fetch<MVXImage>();
        ASSERT_EQ(images.size(), 1);
        MVXImage *missing = images.first();
        EXPECT_TRUE(missing->isPlaceholderImage());
        EXPECT_EQ(missing->pageIndexValue(), 2);
        // Checked after the placeholder and page were asked for, so it covers resolving the
        // missing file as well as opening the document.
        EXPECT_FALSE(context().hasChanges()) << "opening changed the document";
        // The placeholder's one page is shown.
        EXPECT_FALSE(drawn(missing, QSizeF(100, 100)).isNull());
        EXPECT_FALSE(missing->newFullResolutionImageForSize(QSizeF(100, 100)).isNull());

        MVXImage *copy = nullptr;
        inStep([&] { copy = missing->insertCopy(); });
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isPlaceholderImage());
        EXPECT_EQ(copy->pageIndexValue(), 2);
        ASSERT_TRUE(settle(copy));

        // other.png has a single page, so the replacement sets the index to 0. Undo has to bring
        // back file and index together: the placeholder with 2, other.png on redo, then 2 again.
        // Ending on an undo leaves this image on the missing file, as the check of two found
        // images needs.
        inStep([&] { ASSERT_TRUE(missing->replaceWithURL(QUrl::fromLocalFile(path("other.png"))).ok()); });
        EXPECT_EQ(missing->pageIndexValue(), 0);
        _undo.undo();
        EXPECT_TRUE(missing->isPlaceholderImage());
        EXPECT_EQ(missing->pageIndexValue(), 2);
        _undo.redo();
        EXPECT_EQ(missing->URL(), QUrl::fromLocalFile(path("other.png")));
        _undo.undo();
        EXPECT_EQ(missing->pageIndexValue(), 2);
        ASSERT_TRUE(settle(missing));
        saveAndReopen(file + ".copied.folvio");

        ASSERT_TRUE(QFile::rename(path(file + ".away"), path(file)));
        saveAndReopen(file + ".back.folvio");
        images = context().fetch<MVXImage>();
        ASSERT_EQ(images.size(), 2);
        for (MVXImage *found : images) {
            EXPECT_EQ(found->URL(), QUrl::fromLocalFile(path(file)));
            EXPECT_EQ(found->pageIndexValue(), 2);
            EXPECT_EQ(found->width(), c.pageWidth);
            EXPECT_TRUE(found->isMultiPage());
            ASSERT_TRUE(settle(found));
        }
    }
}

TEST_F(LocatorTest, CopyOfAFoundImageTakesFilePageAndProfile)
{
    ASSERT_TRUE(ImageFiles::writeTIFF(path("pages.tif"), {QSize(30, 20), QSize(40, 50)}));
    // Opening for writing creates the file, which stays empty: the copy is checked for taking over
    // the path, not the profile's content.
    ASSERT_TRUE(QFile(path("profile.icc")).open(QIODevice::WriteOnly));
    const QList<MVXImage *> images = insert("pages.tif", MVXImportedImage::IndexSet{1});
    ASSERT_EQ(images.size(), 1);
    MVXImage *image = images.first();
    image->setIsHiddenValue(true);
    image->assignColorProfile(path("profile.icc"));

    MVXImage *copy = image->insertCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, image);
    EXPECT_EQ(copy->URL(), image->URL());
    EXPECT_EQ(copy->pageIndexValue(), 1);
    EXPECT_EQ(copy->colorProfile(), path("profile.icc"));
    EXPECT_FALSE(copy->isHiddenValue());
    EXPECT_EQ(copy->section(), nullptr);
    // insertCopy() has started the copy's own decode by the time it returns. The result arrives
    // through the event loop, so both images are settled before the test ends.
    EXPECT_TRUE(copy->isLoading());
    ASSERT_TRUE(settle(copy));
    ASSERT_TRUE(settle(image));
}

TEST_F(LocatorTest, CopyOfAnUnreadableFileIsDeletedAgain)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("photo.png"), QSize(60, 40)));
    MVXImage *image = insertOne("photo.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    // Not an image any more, though still a file at the path.
    QFile file(path("photo.png"));
    // The path still names a regular file, so the locator resolves and the failure comes from
    // reading the content. close() writes out what QFile still buffers before the copy is tried.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no image");
    file.close();
    EXPECT_EQ(image->insertCopy(), nullptr);
    // The count shows that the object made for the failed copy has left the context again and the
    // original remains.
    EXPECT_EQ(context().fetch<MVXImage>().size(), 1);
}

} // namespace
