#pragma once

#include "document/image/MVXFrameRows.h"

#include <QImageIOHandler>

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

} // namespace MVXUprightFrame
