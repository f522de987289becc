#pragma once

class QCursor;

// The application's own cursors, drawn from its images ("resize-vertical" and
// the others) with their hot spots in image pixels from the top left. Each is
// made on its first use and kept for the life of the process; a missing
// image gives a cursor without an image. GUI thread only.
class MVXCursor
{
public:
    MVXCursor() = delete;

    // Resizing a cell's top or bottom edge.
    static const QCursor &mvxVerticalResizeCursor();
    // Resizing a cell's left or right edge.
    static const QCursor &mvxHorizontalResizeCursor();
    // Resizing at a cell's top-left or bottom-right corner.
    static const QCursor &mvxLeftTopRightBottomResizeCursor();
    // Resizing at a cell's bottom-left or top-right corner.
    static const QCursor &mvxLeftBottomRightTopResizeCursor();
    // Moving the picture inside its cell.
    static const QCursor &mvxContentMoveCursor();
    // Moving a cell.
    static const QCursor &mvxCellMoveCursor();
    // Panning the canvas while Space is held.
    static const QCursor &mvxHandCursor();
};
