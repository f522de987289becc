#include "document/image/MVXImage.h"
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageSource.h"

#include "ImageFiles.h"
#include "ImageTest.h"
#include "LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

using HostileTest = ImageTest;

// Files cut short at several points: no crash, no hang; what is made of them
// is either refused or loads what can be read.
TEST_F(HostileTest, TruncatedFiles)
{
    QImage noise(120, 90, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    }
    const LogCapture log;
    for (const char *format : {"png", "jpg", "tif", "bmp"}) {
        const QString whole = path(QStringLiteral("whole.%1").arg(format));
        ASSERT_TRUE(noise.save(whole));
        const qint64 size = QFileInfo(whole).size();
        for (const qint64 length : {qint64(0), qint64(8), qint64(40), size / 2, size - 10}) {
            const QString name = QStringLiteral("cut%1.%2").arg(length).arg(format);
            SCOPED_TRACE(qPrintable(name));
            ASSERT_TRUE(QFile::copy(whole, path(name)));
            ASSERT_TRUE(ImageFiles::truncate(path(name), length));
            const QList<MVXImage *> images = insert(name);
            ASSERT_LE(images.size(), 1);
            if (images.isEmpty())
                continue;
            MVXImage *image = images.first();
            EXPECT_EQ(QSizeF(image->width(), image->height()), QSizeF(120, 90));
            ASSERT_TRUE(settle(image));
            const QImage bitmap = image->imageRefForSize(QSizeF(120, 90));
            EXPECT_TRUE(bitmap.isNull() || bitmap.size() == QSize(120, 90));
        }
    }
}

// Small files whose pixels would cost too much to decode are refused before
// anything is decoded, with the reason: more pixels than the limit, or pixels
// that take more bytes than a picture may (2^28 pixels at 4 bytes, 144 MP at
// 8 bytes).
TEST_F(HostileTest, PicturesTooCostlyToDecodeAreRefusedBeforeDecoding)
{
    const struct
    {
        const char *name;
        quint32 side;
        int bitDepth;
        int channels;
        const char *reason;
    } cases[] = {
        {"beyond the pixel limit", 17000, 8, 1, "pixels are more than"},
        {"2^28 pixels at 4 bytes", 16384, 8, 3, "1024 MiB decoded, more than the 512 MiB"},
        {"16 bits a channel", 12000, 16, 4, "1099 MiB decoded, more than the 512 MiB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ImageFiles::writePNG(path("bomb.png"), c.side, c.side, c.bitDepth, c.channels));
        ASSERT_LT(QFileInfo(path("bomb.png")).size(), 8 * 1024 * 1024);
        auto source = MVXImageSource::sourceWithURL(fileURL(path("bomb.png")));
        ASSERT_TRUE(source.ok());
        EXPECT_EQ((*source)->imageCount(), 1);
        EXPECT_TRUE((*source)->propertiesAtIndex(0).isEmpty());
        for (const QSize fitInto : {QSize(100, 100), QSize()}) {
            const auto bitmap = (*source)->compactImageAtIndex(0, fitInto);
            ASSERT_FALSE(bitmap.ok());
            EXPECT_EQ(bitmap.error().code, MVXImageSource::TooLarge);
            EXPECT_TRUE(bitmap.error().description.contains(QLatin1String(c.reason)))
                << qPrintable(bitmap.error().description);
            // The log names the file the user has to look at.
            EXPECT_TRUE(bitmap.error().description.startsWith(path("bomb.png") + ": "))
                << qPrintable(bitmap.error().description);
        }
        const LogCapture log;
        EXPECT_TRUE(insert("bomb.png").isEmpty());
    }
}

// A 24 MP photo at 16 bits a channel takes 192 MB decoded, more than the
// decoder allows by default.
TEST_F(HostileTest, LargePhotoDecodesInFull)
{
    ASSERT_TRUE(ImageFiles::writePNG(path("photo.png"), 6000, 4000, 16, 3));
    MVXImage *image = insertOne("photo.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(settle(image));
    const int side = MVXImageCache::kProxyFirstSidePixels;
    EXPECT_EQ(image->imageRefForSize(QSizeF(600, 400)).size(), QSize(side, side * 2 / 3));
    const QImage full = image->newFullResolutionImageForSize(QSizeF(6000, 4000));
    EXPECT_EQ(full.size(), QSize(6000, 4000));
    EXPECT_GT(full.sizeInBytes(), qint64(128) * 1024 * 1024);
}

// Paths from documents and users: nothing but regular files is opened, and
// nothing blocks.
TEST_F(HostileTest, OnlyRegularFilesAreOpened)
{
    ASSERT_TRUE(ImageFiles::makeFifo(path("fifo.png")));
    ASSERT_TRUE(QDir(path(".")).mkdir("folder.png"));
    const struct
    {
        const char *name;
        QUrl url;
        MVXImageSource::SourceError error;
    } cases[] = {
        {"FIFO", fileURL(path("fifo.png")), MVXImageSource::NotRegularFile},
        {"device", fileURL("/dev/zero"), MVXImageSource::NotRegularFile},
        {"folder", fileURL(path("folder.png")), MVXImageSource::NotRegularFile},
        {"missing", fileURL(path("missing.png")), MVXImageSource::CannotOpen},
        {"remote", QUrl("https://example.com/a.png"), MVXImageSource::NotLocalFile},
    };
    const LogCapture log;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = MVXImageSource::sourceWithURL(c.url);
        ASSERT_FALSE(source.ok());
        EXPECT_EQ(source.error().code, c.error);
        EXPECT_EQ(MVXImage::imageCountForURL(c.url), 0u);
        MVXImportedImage candidate = MVXImportedImage::importWithURL(c.url);
        EXPECT_TRUE(MVXImage::insertImageInManagedObject(&candidate, anchor()).isEmpty());
    }
}

} // namespace
