#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageDecodeQueue.h"
#include "document/model/MVXSection.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "PdfFixture.h"
#include "WorkGate.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStringList>

#include <memory>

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

// A document opened from its file decodes none of its pictures: each is
// decoded when it is first asked for. The load of an image gone meanwhile
// (the first context's) is left alone.
TEST_F(LoadTest, AnOpenedImageDecodesWhenFirstDrawnAndAGoneOneIsLeftAlone)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.jpg"), QSize(300, 200)));
    ASSERT_TRUE(insertOne("a.jpg"));
    saveAndReopen("a.folvio"); // the first context, with its loading image, is gone
    MVXImage *image = context().fetch<MVXImage>().value(0);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isLoading()) << "opening decodes nothing";
    EXPECT_EQ(image->width(), 300.0) << "the file's properties are read on opening";

    EXPECT_TRUE(image->imageRefForSize(QSizeF(300, 200)).isNull());
    EXPECT_TRUE(image->isLoading());
    ASSERT_TRUE(settle(image));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_EQ(image->imageRefForSize(QSizeF(300, 200)).size(), QSize(300, 200));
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

// Decodes wait their turn; when the worker is free, a picture shown on
// screen goes before those asked for earlier, a newer request of a picture
// takes the place of its older one, and a cancelled one never runs.
TEST_F(LoadTest, PicturesShownDecodeFirst)
{
    MVXImageDecodeQueue queue;
    QStringList ran;
    int owners[4] = {};
    const int viewer = 0;
    const auto shownNone = qScopeGuard([&] { MVXImageCache::sharedCache().setShownOwners(&viewer, {}); });
    // However the test ends, the first decode goes on and every answer has
    // arrived before the queue goes.
    WorkGate resume([&] { return ran.size() >= 3; });
    const auto started = std::make_shared<QSemaphore>();
    const auto recording = [&ran](const QString &name) {
        return [&ran, name]() -> MVXImageDecodeQueue::Completion { return [&ran, name] { ran << name; }; };
    };
    queue.request(&owners[0], [&ran, started, waiter = resume.waiter()]() -> MVXImageDecodeQueue::Completion {
        started->release();
        waiter.wait();
        return [&ran] { ran << QStringLiteral("first"); };
    });
    ASSERT_TRUE(started->tryAcquire(1, 60000)); // the worker is busy: the others wait
    queue.request(&owners[1], recording(QStringLiteral("old")));
    queue.request(&owners[2], recording(QStringLiteral("cancelled")));
    queue.request(&owners[3], recording(QStringLiteral("shown")));
    queue.request(&owners[1], recording(QStringLiteral("newer")));
    queue.cancel(&owners[2]);
    EXPECT_EQ(queue.waitingCount(), 2);
    MVXImageCache::sharedCache().setShownOwners(&viewer, {&owners[3]});
    resume.open();

    const bool done = waitFor([&] { return ran.size() == 3 && queue.waitingCount() == 0; });
    ASSERT_TRUE(done) << qPrintable(ran.join(QLatin1Char(' ')));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("shown"), QStringLiteral("newer")}));
}

// With two workers, two pictures decode side by side; a third waits for a
// free worker and then runs.
TEST_F(LoadTest, PicturesDecodeSideBySideOnTheWorkers)
{
    MVXImageDecodeQueue queue(2);
    QStringList ran;
    int owners[3] = {};
    WorkGate resume([&] { return ran.size() == 3; });
    const auto started = std::make_shared<QSemaphore>();
    const auto blocking = [&](const QString &name) {
        return [&ran, name, started, waiter = resume.waiter()]() -> MVXImageDecodeQueue::Completion {
            started->release();
            waiter.wait();
            return [&ran, name] { ran << name; };
        };
    };
    queue.request(&owners[0], blocking(QStringLiteral("a")));
    queue.request(&owners[1], blocking(QStringLiteral("b")));
    queue.request(&owners[2], blocking(QStringLiteral("c")));
    // Both running at once; a single worker would never start the second.
    ASSERT_TRUE(started->tryAcquire(2, 60000));
    EXPECT_EQ(queue.waitingCount(), 1);
    resume.open();

    const bool done = waitFor([&] { return ran.size() == 3; });
    ASSERT_TRUE(done) << qPrintable(ran.join(QLatin1Char(' ')));
    EXPECT_EQ(queue.waitingCount(), 0);
    EXPECT_TRUE(ran.contains(QStringLiteral("c")));
}

// Page previews decode what they lack at once, many pictures side by side:
// each image once, at the largest size asked of it, handed over before the
// call returns, a decode on its way for one of them overtaken.
TEST_F(LoadTest, ProxiesDecodedAtOnceComeEachOnceAtTheLargestSizeAsked)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(800, 600)));
    ASSERT_TRUE(ImageFiles::writeImage(path("b.png"), QSize(400, 300)));
    MVXImage *a = insertOne("a.png");
    MVXImage *b = insertOne("b.png");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(settle(a) && settle(b));
    // As after opening the document: nothing decoded. One decode is on its way.
    MVXImageCache::sharedCache().remove(a);
    MVXImageCache::sharedCache().remove(b);
    b->loadImage();
    resetPosted();

    MVXImage::decodeDisplayProxiesNow({{a, QSizeF(100, 75)}, {b, QSizeF(200, 150)}, {a, QSizeF(400, 300)}});
    EXPECT_FALSE(a->isLoading());
    EXPECT_FALSE(b->isLoading());
    EXPECT_TRUE(a->hasDisplayProxyForSize(QSizeF(400, 300)));
    EXPECT_TRUE(b->hasDisplayProxyForSize(QSizeF(200, 150)));
    EXPECT_EQ(posted(MVXImageLoadedNotification), 2);
}

// A file whose pixels cannot be decoded (it changed after it was read) is
// not decoded again at every draw; a file put in its place is.
TEST_F(LoadTest, AFailedDecodeIsNotRepeatedAtEveryDraw)
{
    ASSERT_TRUE(ImageFiles::writeImage(path("a.png"), QSize(100, 100)));
    MVXImage *image = insertOne("a.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    MVXImageCache::sharedCache().remove(image);
    QFile damaged(path("a.png"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damaged.resize(64));
    damaged.close();

    resetPosted();
    EXPECT_TRUE(drawn(image, QSizeF(100, 100)).isNull());
    EXPECT_EQ(posted(MVXImageLoadedNotification), 1);
    EXPECT_TRUE(image->imageRefForSize(QSizeF(100, 100)).isNull());
    EXPECT_FALSE(image->isLoading());

    ASSERT_TRUE(ImageFiles::writeImage(path("b.png"), QSize(50, 50)));
    inStep([&] { ASSERT_TRUE(image->replaceWithURL(fileURL(path("b.png"))).ok()); });
    EXPECT_EQ(drawn(image, QSizeF(50, 50)).size(), QSize(50, 50));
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

// What the canvases show keeps its bitmaps: the others go first, and a
// bitmap of a picture shown makes room only for another picture shown.
TEST(ImageCacheTest, ShownPicturesKeepTheirBitmaps)
{
    MVXImageCache cache;
    cache.setBudgetBytes(3 * 400);
    const QImage bitmap(10, 10, QImage::Format_RGB32); // 400 bytes
    const auto held = [&](const int &owner) { return !cache.find(&owner, MVXImageCache::Slot::DisplayProxy).isNull(); };
    const auto add = [&](const int &owner) { cache.insert(&owner, MVXImageCache::Slot::DisplayProxy, bitmap.copy()); };
    const int firstCanvas = 0, secondCanvas = 0;
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    cache.setShownOwners(&firstCanvas, {&a, &b});
    add(a);
    add(b);
    add(c);
    add(d); // c goes, not a, the least recently used
    EXPECT_FALSE(held(c));
    EXPECT_TRUE(held(a) && held(b) && held(d));

    // Nothing but shown pictures to let go: the newcomer stays until the next.
    cache.setShownOwners(&firstCanvas, {&a, &b, &d});
    add(e);
    EXPECT_TRUE(held(a) && held(b) && held(d) && held(e));
    EXPECT_EQ(cache.costBytes(), 4 * 400);
    add(f);
    EXPECT_FALSE(held(e));
    EXPECT_TRUE(held(f));

    // A picture shown makes room from the least recently used shown one.
    cache.setShownOwners(&secondCanvas, {&c});
    add(c);
    EXPECT_FALSE(held(f)) << "not shown: first to go";
    EXPECT_FALSE(held(a)) << "the least recently used picture shown goes next";
    EXPECT_TRUE(cache.isShown(&c));
    add(e);
    add(f);
    EXPECT_TRUE(held(c)) << "shown by the second canvas";

    // A picture stays shown while some canvas shows it.
    cache.setShownOwners(&secondCanvas, {&a});
    cache.setShownOwners(&firstCanvas, {});
    EXPECT_TRUE(cache.isShown(&a));
    EXPECT_FALSE(cache.isShown(&b));
    cache.setShownOwners(&secondCanvas, {});
    EXPECT_FALSE(cache.isShown(&a));
}

} // namespace
