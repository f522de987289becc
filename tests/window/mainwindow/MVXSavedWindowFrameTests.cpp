/*
 * Checks the way of a window frame from saved text to a rectangle that fits the present screen.
 * One test gives `restored` rectangles that are too large, too small or out of sight. The other
 * sends text through `parse` and hands what was refused on to `restored`, so that unreadable text
 * still ends in a usable window. Both share one screen and one minimum size.
 */
#include "window/mainwindow/MVXSavedWindowFrame.h"

#include <gtest/gtest.h>

namespace {

const QRect screen(0, 0, 1440, 900);
const QSize minimum(900, 560);

} // namespace

TEST(MVXSavedWindowFrame, ARestoredFrameFitsTheScreenAndTheMinimum)
{
    struct Case
    {
        const char *what;
        QRect saved;
        QRect expected;
    };
    // A side longer than the screen's ends at nine tenths of it: 1440 gives 1296 and 900 gives
    // 810. A frame that merely lies outside is moved and keeps its size: its largest x is 1440 -
    // 1200 = 240, its largest y 900 - 800 = 100.
    const Case cases[] = {
        {"fits as it is", QRect(100, 50, 1200, 800), QRect(100, 50, 1200, 800)},
        {"wider than the screen", QRect(0, 0, 2000, 800), QRect(0, 0, 1296, 800)},
        {"taller than the screen", QRect(0, 0, 1200, 1200), QRect(0, 0, 1200, 810)},
        {"below the minimum", QRect(20, 30, 400, 300), QRect(20, 30, 900, 560)},
        {"off the right edge", QRect(1000, 50, 1200, 800), QRect(240, 50, 1200, 800)},
        {"off the bottom edge", QRect(100, 600, 1200, 800), QRect(100, 100, 1200, 800)},
        {"off the left edge", QRect(-700, 50, 1200, 800), QRect(0, 50, 1200, 800)},
        {"off the top edge", QRect(100, -400, 1200, 800), QRect(100, 0, 1200, 800)},
        {"on a monitor that is gone", QRect(3000, 1500, 1200, 800), QRect(240, 100, 1200, 800)},
        {"the zero rectangle", QRect(), QRect(0, 0, 900, 560)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MVXSavedWindowFrame::restored(c.saved, screen, minimum), c.expected) << c.what;

    // A screen whose origin is not the desktop's.
    EXPECT_EQ(MVXSavedWindowFrame::restored(QRect(0, 0, 1000, 700), QRect(1440, 24, 1280, 776), minimum),
              QRect(1440, 24, 1000, 700));
}

TEST(MVXSavedWindowFrame, OnlyFourFiniteNumbersAreAFrame)
{
    const QRect frame(-20, 35, 1280, 800);
    EXPECT_EQ(MVXSavedWindowFrame::parse(MVXSavedWindowFrame::text(frame)), frame);
    // Fractions go to the nearest whole number, a half upwards: 10.6 becomes 11, 20.2 becomes 20
    // and 1000.5 becomes 1001.
    EXPECT_EQ(MVXSavedWindowFrame::parse(QStringLiteral("{{10.6, 20.2}, {1000.5, 700}}")), QRect(11, 20, 1001, 700));
    for (const char *garbage : {"", "garbage", "{{1, 2}, {3}}", "{{1, 2}, {3, 4, 5}}", "{{nan, 0}, {900, 600}}",
                                "{{0, 0}, {inf, 600}}", "{{0, 0}, {1e300, 600}}", "{{0, 0}, {-900, 600}}",
                                "{{0x10, 0}, {900, 600}}", "{{0, 0}, {900, 600}} trailing"}) {
        // The null rectangle means refusal. 1e300 is finite, yet no int holds it; a negative width
        // is refused, although a negative x, as in `frame`, is valid.
        EXPECT_EQ(MVXSavedWindowFrame::parse(QString::fromLatin1(garbage)), QRect()) << garbage;
        EXPECT_EQ(MVXSavedWindowFrame::restored(MVXSavedWindowFrame::parse(QString::fromLatin1(garbage)), screen,
                                                minimum),
                  QRect(0, 0, 900, 560))
            << garbage;
    }
}
