#include "document/image/MVXLargeBitmap.h"

#include <gtest/gtest.h>

#include <QColorSpace>

#include <algorithm>
#include <cstring>
#include <vector>

// Whatever memory backs it, a bitmap is a QImage of its size and format with
// QImage's own row stride, written in place, shared until written and never
// written through a copy.
TEST(MVXLargeBitmap, BehavesAsAQImageOfItsSize)
{
    const struct
    {
        QSize size;
        QImage::Format format;
    } cases[] = {
        {QSize(7, 5), QImage::Format_RGB888},              // small: a plain QImage
        {QSize(4000, 3001), QImage::Format_RGB888},        // large, rows not a multiple of 4 bytes
        {QSize(3001, 4000), QImage::Format_Grayscale8},    // large grey
        {QSize(3000, 1000), QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << c.format);
        QImage bitmap = MVXLargeBitmap::make(c.size, c.format);
        ASSERT_FALSE(bitmap.isNull());
        const QImage plain(c.size, c.format);
        EXPECT_EQ(bitmap.size(), c.size);
        EXPECT_EQ(bitmap.format(), c.format);
        EXPECT_EQ(bitmap.bytesPerLine(), plain.bytesPerLine());

        // Every byte of every row is writable (the sanitizer build sees any past the buffer),
        // and keeps what was written while the memory's pages are made ready.
        const uchar *before = bitmap.constBits();
        for (int y = 0; y < bitmap.height(); ++y)
            std::memset(bitmap.scanLine(y), y % 251, size_t(bitmap.bytesPerLine()));
        EXPECT_EQ(bitmap.constBits(), before) << "written in place, not copied";
        std::vector<uchar> expected(size_t(bitmap.bytesPerLine()));
        for (int y = 0; y < bitmap.height(); ++y) {
            std::fill(expected.begin(), expected.end(), uchar(y % 251));
            ASSERT_EQ(std::memcmp(bitmap.constScanLine(y), expected.data(), expected.size()), 0) << "row " << y;
        }
        bitmap.setColorSpace(QColorSpace::SRgb);
        EXPECT_EQ(bitmap.constBits(), before) << "the colour space set in place";

        QImage copy = bitmap;
        copy.scanLine(c.size.height() - 1)[0] = 1;
        EXPECT_EQ(bitmap.constScanLine(c.size.height() - 1)[0], uchar((c.size.height() - 1) % 251));
        EXPECT_EQ(copy.constScanLine(c.size.height() - 2)[1], uchar((c.size.height() - 2) % 251));
    }
}

// A bitmap dropped at once goes while its pages may still be made ready:
// nothing is touched after it is freed (the sanitizer build sees it).
TEST(MVXLargeBitmap, ABitmapDroppedAtOnceIsFreedWhole)
{
    for (int round = 0; round < 2; ++round)
        EXPECT_FALSE(MVXLargeBitmap::make(QSize(4000, 1000), QImage::Format_RGB888).isNull());
}

TEST(MVXLargeBitmap, AnEmptySizeMakesNoBitmap)
{
    EXPECT_TRUE(MVXLargeBitmap::make(QSize(0, 10), QImage::Format_RGB888).isNull());
    EXPECT_TRUE(MVXLargeBitmap::make(QSize(10, 10), QImage::Format_Invalid).isNull());
}
