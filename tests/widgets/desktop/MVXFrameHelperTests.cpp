/*
 * Checks where an image is placed relative to a frame, and that a screenshot of a shown window has
 * its colour and its size in device pixels.
 */
#include "widgets/desktop/MVXFrameHelper.h"

#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FrameHelperTest, AnImageRectIsCentredAndLoweredByHowMuchWiderItIs)
{
    const QRectF frame(100, 200, 300, 150);
    // For "100 wider" the frame's centre is (250, 275), so a 400 × 250 image starts at (50, 150)
    // and then drops by 22. An image exactly as wide as the frame yields the frame itself, even
    // with another height.
    const struct
    {
        const char *name;
        QSizeF image;
        QRectF rect;
    } rows[] = {
        {"as wide", {300, 190}, frame},
        {"100 wider", {400, 250}, {50, 150 + 22, 400, 250}},
        {"40 wider", {340, 190}, {80, 180 + 4, 340, 190}},
        {"60 wider", {360, 190}, {70, 180 + 4, 360, 190}},
        {"narrower", {280, 150}, {110, 200 + 4, 280, 150}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MVXFrameHelper::imageRectForFrameRect(frame, row.image), row.rect);
    }
}

TEST(FrameHelperTest, AScreenshotShowsTheWindowAtItsPixelSize)
{
    QWidget window;
    window.resize(120, 80);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage image = MVXFrameHelper::screenshotImage(window);
    // In device pixels: at a ratio of 2 the image is 240 × 160.
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatio());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(10, 200, 30));
}
