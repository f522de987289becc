/*
 * Walks a table of cursor functions and checks that each gives a bitmap cursor with the expected
 * hot spot. The rows hold function pointers, so no cursor is asked for before its own turn in the
 * loop. Pixmaps need a running QGuiApplication.
 */
#include "widgets/desktop/MVXCursor.h"

#include <QCursor>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(CursorTest, EachCursorHasItsImageAndHotSpotAndIsMadeOnce)
{
    const struct
    {
        const char *name;
        const QCursor &(*cursor)();
        QPoint hotSpot;
    } rows[] = {
        {"vertical resize", &MVXCursor::mvxVerticalResizeCursor, {10, 9}},
        {"horizontal resize", &MVXCursor::mvxHorizontalResizeCursor, {10, 9}},
        {"top-left resize", &MVXCursor::mvxLeftTopRightBottomResizeCursor, {10, 8}},
        {"bottom-left resize", &MVXCursor::mvxLeftBottomRightTopResizeCursor, {10, 8}},
        {"content move", &MVXCursor::mvxContentMoveCursor, {11, 11}},
        {"cell move", &MVXCursor::mvxCellMoveCursor, {1, 1}},
        {"hand", &MVXCursor::mvxHandCursor, {9, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QCursor &cursor = row.cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_FALSE(cursor.pixmap().isNull());
        EXPECT_EQ(cursor.hotSpot(), row.hotSpot);
        // The hot spot lies on the drawing.
        EXPECT_TRUE(cursor.pixmap().rect().contains(row.hotSpot));
        // Compares addresses, not cursors: a second call has to return a reference to the same
        // object.
        EXPECT_EQ(&row.cursor(), &cursor);
    }
}
