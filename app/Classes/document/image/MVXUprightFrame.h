#pragma once

#include "document/image/MVXFrameRows.h"

#include <QImageIOHandler>

#include <functional>

// Puts a frame together from its rows, reduced and stood upright as the
// rows come: the result is the one full bitmap held, in the rows' format
// (3-byte RGB or grey), with their colour space.
namespace MVXUprightFrame {

// All rows of `rows`, reduced by area to `storedSize` (the frame as
// stored; no larger than the rows) and then mirrored and turned as
// `transformation` says (mirrored first, then turned a quarter clockwise,
// as QImageReader's automatic transformation does). An error when a row
// cannot be decoded or the bitmap cannot be made.
platform::Result<QImage> assemble(MVXFrameRows &rows, QSize storedSize,
                                  QImageIOHandler::Transformations transformation);

// The same in two steps, for a reader that uses the rows as they come:
// the bitmap, uninitialised (an error when it cannot be made), then its
// pixels written through `Target`, its memory, so that copies of the
// bitmap handed to readers meanwhile are never detached.
platform::Result<QImage> makeBitmap(const MVXFrameRows &rows, QSize storedSize,
                                    QImageIOHandler::Transformations transformation);

struct Target
{
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    int bytesPerPixel = 0;
};

// (upright rows from the top that hold their pixels now) -> false to stop.
// Called after each row placed. Rows that stay rows in their order come one
// by one; a turned frame, or one placed from the bottom up, has none until
// its last row is placed.
using Progress = std::function<bool(int rowsDone)>;

// Writes all rows into `upright`; an error when a row cannot be decoded or
// `progress` stopped it.
platform::Result<void> fill(MVXFrameRows &rows, const Target &upright, QSize storedSize,
                            QImageIOHandler::Transformations transformation, const Progress &progress = {});

} // namespace MVXUprightFrame
