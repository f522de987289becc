/*
 * Loads cursors from PNG resources. An accessor binds a static reference to a heap-allocated
 * QCursor on its first call and returns the same object afterwards, so callers may keep the
 * reference. QPixmap needs a running QGuiApplication, so none of these may be called before it
 * exists.
 */
#include "widgets/desktop/MVXCursor.h"

#include <QCursor>
#include <QPixmap>

namespace {

// Never released: cursors may still be set on widgets while the application
// object goes away.
const QCursor &cursorFromImage(const char *name, int hotX, int hotY)
{
    // The name "move-cell" becomes ":/images/cursors/move-cell.png".
    return *new QCursor(QPixmap(QStringLiteral(":/images/cursors/%1.png").arg(QLatin1String(name))), hotX, hotY);
}

} // namespace

const QCursor &MVXCursor::mvxVerticalResizeCursor()
{
    static const QCursor &cursor = cursorFromImage("resize-vertical", 10, 9);
    return cursor;
}

const QCursor &MVXCursor::mvxHorizontalResizeCursor()
{
    static const QCursor &cursor = cursorFromImage("resize-horizontal", 10, 9);
    return cursor;
}

const QCursor &MVXCursor::mvxLeftTopRightBottomResizeCursor()
{
    static const QCursor &cursor = cursorFromImage("resize-rightdown-leftup", 10, 8);
    return cursor;
}

const QCursor &MVXCursor::mvxLeftBottomRightTopResizeCursor()
{
    static const QCursor &cursor = cursorFromImage("resize-leftdown-rightup", 10, 8);
    return cursor;
}

const QCursor &MVXCursor::mvxContentMoveCursor()
{
    // The hot spot decides which image pixel marks the pointer position, so it must change along
    // with the picture.
    static const QCursor &cursor = cursorFromImage("move-image", 11, 11);
    return cursor;
}

const QCursor &MVXCursor::mvxCellMoveCursor()
{
    static const QCursor &cursor = cursorFromImage("move-cell", 1, 1);
    return cursor;
}

const QCursor &MVXCursor::mvxHandCursor()
{
    static const QCursor &cursor = cursorFromImage("space-hand", 9, 1);
    return cursor;
}
