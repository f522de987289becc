/*
 * Checks how a window's geometry is moved, cut or centred so that its frame too stays within the
 * available screen area.
 */
#include "widgets/desktop/MVXScreenFit.h"

#include <gtest/gtest.h>

TEST(MVXScreenFit, AWindowsFrameEndsInsideTheAvailableArea)
{
    // A screen of 1024 × 768 with a panel of 32 at the top; frames of 4 with a title bar of 24.
    const QRect available(0, 32, 1024, 736);
    const QMargins frame(4, 28, 4, 4);
    // Taking the frame off the area leaves a room of 1016 × 704 at (4, 60). A height of 400
    // therefore starts at 764 - 400 = 364 at the lowest, a width of 600 at 1020 - 600 = 420 at the
    // rightmost, and a centred 600 at 4 + 416 / 2 = 212.
    const struct
    {
        const char *name;
        QRect geometry;
        bool centre;
        QRect fitted;
    } cases[] = {
        {"inside stays", {100, 100, 600, 400}, false, {100, 100, 600, 400}},
        {"below the bottom moves up", {100, 500, 600, 400}, false, {100, 364, 600, 400}},
        {"under the panel moves down", {100, 0, 600, 400}, false, {100, 60, 600, 400}},
        {"past the right edge moves left", {700, 100, 600, 400}, false, {420, 100, 600, 400}},
        {"taller than the room is cut to it", {100, 100, 869, 1000}, false, {100, 60, 869, 704}},
        {"larger than the room fills it", {0, 0, 1100, 800}, false, {4, 60, 1016, 704}},
        {"centred", {0, 0, 600, 400}, true, {212, 212, 600, 400}},
        {"centred and cut", {0, 0, 869, 1000}, true, {77, 60, 869, 704}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = MVXScreenFit::geometryWithin(c.geometry, frame, available, c.centre);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_TRUE(available.contains(fitted.marginsAdded(frame)));
    }
    // No screen to tell: the window stays as it is.
    EXPECT_EQ(MVXScreenFit::geometryWithin({10, 20, 3000, 2000}, frame, QRect(), true), QRect(10, 20, 3000, 2000));
}
