#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImageCache.h"
#include "document/model/MVXSection.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "PdfFixture.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using LoadTest = ImageTest;

// A smaller budget for the shared cache while alive.
class CacheBudget
{
public:
    explicit CacheBudget(qint64 bytes) : _saved(MVXImageCache::sharedCache().budgetBytes())
    {
        MVXImageCache::sharedCache().setBudgetBytes(bytes);
    }
    ~CacheBudget() { MVXImageCache::sharedCache().setBudgetBytes(_saved); }
    CacheBudget(const CacheBudget &) = delete;
    CacheBudget &operator=(const CacheBudget &) = delete;

private:
    qint64 _saved;
};

TEST_F(LoadTest, LoadingPostsLoadedOnceAndOneQueuedRefresh)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.jpg"), QSize(300, 200)));
    MVXImage *image = insertInDocument("a.jpg");
    ASSERT_TRUE(image);
    // What adding the image queued is not the load's.
    platform::NotificationQueue::defaultQueue().flush();
    resetPosted();

    // Decoding runs on the image queue: the call returned before the bitmap is there.
    EXPECT_TRUE(image->isLoading());
    EXPECT_TRUE(image->imageRefForSize(QSizeF(300, 200)).isNull());
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_EQ(posted(MVXImageRefreshNotification), 1);
    const QImage bitmap = image->imageRefForSize(QSizeF(300, 200));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), QSize(300, 200));
    // The same bitmap whatever the size asked for.
    EXPECT_EQ(image->imageRefForSize(QSizeF(30, 20)).cacheKey(), bitmap.cacheKey());
}

TEST_F(LoadTest, ARequestOvertakenByALaterOneIsDropped)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.jpg"), QSize(300, 200)));
    MVXImage *image = insertOne("a.jpg");
    ASSERT_TRUE(image);
    image->loadImage();
    image->loadImage();
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_FALSE(image->imageRefForSize(QSizeF(300, 200)).isNull());
}

TEST_F(LoadTest, AnImageGoneBeforeItsBitmapArrivesIsLeftAlone)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.jpg"), QSize(300, 200)));
    ASSERT_TRUE(insertOne("a.jpg"));
    saveAndReopen("a.folvio"); // the first context, with its loading image, is gone
    MVXImage *image = context().fetch<MVXImage>().value(0);
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
}

// The screen gets proxies of about the size drawn, decoded larger when drawn
// larger, up to a bound; printing decodes full resolution when it asks.
TEST_F(LoadTest, DisplayProxiesFollowTheSizeDrawnAndFullResolutionIsDecodedOnDemand)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("large.jpg"), QSize(3000, 2000)));
    MVXImage *image = insertOne("large.jpg");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    const int first = MVXImageCache::kProxyFirstSidePixels;
    const int largest = MVXImageCache::kProxyMaxSidePixels;
    EXPECT_EQ(image->imageRefForSize(QSizeF(300, 200)).size(), QSize(first, first * 2 / 3));
    EXPECT_FALSE(image->isLoading());

    // Drawn larger: the proxy at hand until a larger one is there.
    resetPosted();
    EXPECT_EQ(image->imageRefForSize(QSizeF(3000, 2000)).size(), QSize(first, first * 2 / 3));
    EXPECT_TRUE(image->isLoading());
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_EQ(image->imageRefForSize(QSizeF(3000, 2000)).size(), QSize(largest, largest * 2 / 3));
    EXPECT_EQ(image->imageRefForSize(QSizeF(100, 100)).size(), QSize(largest, largest * 2 / 3));
    EXPECT_FALSE(image->isLoading());

    EXPECT_EQ(image->newFullResolutionImageForSize(QSizeF(3000, 2000)).size(), QSize(3000, 2000));
    EXPECT_EQ(image->newFullResolutionImageForSize(QSizeF(600, 600)).size(), QSize(600, 400));
    // Never enlarged.
    EXPECT_EQ(image->newFullResolutionImageForSize(QSizeF(6000, 4000)).size(), QSize(3000, 2000));
    // Nothing of it is kept.
    EXPECT_EQ(image->imageRefForSize(QSizeF(3000, 2000)).size(), QSize(largest, largest * 2 / 3));
}

TEST_F(LoadTest, PDFPagesRenderAtTheSizeAskedFor)
{
    PdfFixture pdf;
    pdf.pages = {PdfFixturePage{}};
    ASSERT_TRUE(pdf.write(path("doc.pdf")));
    MVXImage *image = insertOne("doc.pdf");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_EQ(image->imageRefForSize(QSizeF(306.6, 396.2)).size(), QSize(306, 396));
    EXPECT_EQ(image->newFullResolutionImageForSize(QSizeF(1224, 1584)).size(), QSize(1224, 1584));
    // The screen's rendering stays as it was.
    EXPECT_EQ(image->imageRefForSize(QSizeF(306, 396)).size(), QSize(306, 396));
}

// The display bitmaps of all images stay within the cache's budget; one the
// cache let go is decoded again when it is next asked for.
TEST_F(LoadTest, CacheBudgetBoundsTheBitmapsHeld)
{
    // 100 × 100 pixels at 4 bytes: room for two of them.
    const CacheBudget budget(100 * 1000);
    QList<MVXImage *> images;
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i);
        ASSERT_TRUE(ImageFiles::writeImage(path(name), QSize(100, 100)));
        images << insertOne(name);
        ASSERT_TRUE(images.last());
        ASSERT_TRUE(settle(images.last()));
        EXPECT_LE(MVXImageCache::sharedCache().costBytes(), 100 * 1000);
    }
    resetPosted();
    EXPECT_FALSE(images[3]->imageRefForSize(QSizeF(100, 100)).isNull());
    EXPECT_FALSE(images[3]->isLoading());

    EXPECT_TRUE(images[0]->imageRefForSize(QSizeF(100, 100)).isNull());
    EXPECT_TRUE(images[0]->isLoading());
    ASSERT_TRUE(settle(images[0]));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_FALSE(images[0]->imageRefForSize(QSizeF(100, 100)).isNull());
    EXPECT_LE(MVXImageCache::sharedCache().costBytes(), 100 * 1000);
}

TEST_F(LoadTest, DeletedImageLetsItsBitmapsGoAndUndoBringsThemBack)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(100, 100)));
    MVXImage *image = insertOne("a.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    const qint64 held = MVXImageCache::sharedCache().costBytes();
    inStep([&] { context().deleteObject(image); });
    EXPECT_EQ(MVXImageCache::sharedCache().costBytes(), held - 100 * 100 * 4);

    _undo.undo();
    ASSERT_TRUE(settle(image));
    EXPECT_FALSE(image->imageRefForSize(QSizeF(100, 100)).isNull());
    EXPECT_EQ(MVXImageCache::sharedCache().costBytes(), held);
}

TEST(ImageCacheTest, LeastRecentlyUsedGoFirst)
{
    MVXImageCache cache;
    cache.setBudgetBytes(3 * 400);
    const QImage bitmap(10, 10, QImage::Format_RGB32); // 400 bytes
    int owners[4] = {};
    for (int &owner : owners)
        cache.insert(&owner, MVXImageCache::Slot::DisplayProxy, bitmap.copy());
    // The first went when the fourth came.
    EXPECT_TRUE(cache.find(&owners[0], MVXImageCache::Slot::DisplayProxy).isNull());
    // Using the second makes the third the least recently used.
    EXPECT_FALSE(cache.find(&owners[1], MVXImageCache::Slot::DisplayProxy).isNull());
    cache.insert(&owners[0], MVXImageCache::Slot::ColorManaged, bitmap.copy());
    EXPECT_TRUE(cache.find(&owners[2], MVXImageCache::Slot::DisplayProxy).isNull());
    EXPECT_FALSE(cache.find(&owners[1], MVXImageCache::Slot::DisplayProxy).isNull());
    EXPECT_EQ(cache.costBytes(), 3 * 400);

    // One bitmap larger than the budget stays until the next comes.
    const QImage large(20, 20, QImage::Format_RGB32);
    cache.insert(&owners[3], MVXImageCache::Slot::ColorManaged, large);
    EXPECT_FALSE(cache.find(&owners[3], MVXImageCache::Slot::ColorManaged).isNull());
    EXPECT_EQ(cache.costBytes(), 1600);
    cache.remove(&owners[3]);
    EXPECT_EQ(cache.costBytes(), 0);
}

} // namespace
