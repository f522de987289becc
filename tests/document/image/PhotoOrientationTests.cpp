#include "document/image/MVXImageSource.h"

#include "OrientedPhoto.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The quadrants of `image` are those of the upright picture.
void expectUpright(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    for (const bool right : {false, true})
        for (const bool bottom : {false, true}) {
            const QColor probe = image.pixelColor(right ? w * 3 / 4 : w / 4, bottom ? h * 3 / 4 : h / 4);
            EXPECT_TRUE(OrientedPhoto::near(probe, OrientedPhoto::quadrantColor(right, bottom)))
                << (right ? "right " : "left ") << (bottom ? "bottom: " : "top: ") << qPrintable(probe.name());
        }
}

} // namespace

// A camera photo stored turned or mirrored reads as it is shown: its pixel
// size, its pixels whole and reduced (the reduction is asked of the stored
// frame), and at 3 bytes a pixel for print, whole the same pixels, reduced
// upright too; the file itself is never written.
TEST(PhotoOrientation, FramesReadUprightAndTheFileStaysAsItWas)
{
    QTemporaryDir folder;
    for (const int orientation : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(orientation);
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(orientation));
        ASSERT_TRUE(OrientedPhoto::write(path, OrientedPhoto::quadrants(), orientation));
        const QByteArray stored = bytesOf(path);

        auto source = MVXImageSource::sourceWithURL(QUrl::fromLocalFile(path));
        ASSERT_TRUE(source);
        const QVariantMap properties = (*source)->propertiesAtIndex(0);
        EXPECT_EQ(properties.value("PixelWidth").toDouble(), 60.0);
        EXPECT_EQ(properties.value("PixelHeight").toDouble(), 40.0);

        const auto whole = (*source)->imageAtIndex(0);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->size(), QSize(60, 40));
        expectUpright(*whole);

        const auto reduced = (*source)->imageAtIndex(0, QSize(30, 30));
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->size(), QSize(30, 20));
        expectUpright(*reduced);

        const auto compact = (*source)->compactImageAtIndex(0);
        ASSERT_TRUE(compact);
        EXPECT_EQ(compact->format(), QImage::Format_RGB888);
        EXPECT_EQ(*compact, whole->convertToFormat(QImage::Format_RGB888));

        const auto compactReduced = (*source)->compactImageAtIndex(0, QSize(30, 30));
        ASSERT_TRUE(compactReduced);
        EXPECT_EQ(compactReduced->size(), QSize(30, 20));
        expectUpright(*compactReduced);

        EXPECT_EQ(bytesOf(path), stored);
    }
}
