#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

// Preset photo sizes (4 × 6 in, 10 × 15 cm, ...) for cells: which presets the
// user's unit offers, which preset a cell's size is, and the cell size for a
// preset fitted into a page's printable area. Sizes are points; results are
// oriented like the image. GUI thread only (reads the user's unit).
class MVXCellUtils final
{
public:
    MVXCellUtils() = delete;

    // Size tags besides the preset ones.
    static constexpr int SizeTagLargest = 100; // the largest size that fits the printable area
    static constexpr int SizeTagOriginal = 0;  // the image's own size
    static constexpr int SizeTagNone = -1;     // a size that is no preset

    // SizeTagLargest, then the presets in the current unit.
    static QList<int> tagsForCurrentLocale();
    // The image's own size when the frame is it (within 1.5 points, either
    // orientation), else the preset in the current unit that the frame is
    // (within 0.05 units), else SizeTagNone.
    static int sizeTagForFrameOriginalSize(const QRectF &frame, const QSizeF &originalSize);
    // The size for `tag` in whole points, fitted into `printableRect` keeping
    // its proportions. The printable height may be infinite (roll paper).
    // Unknown tags give the image's own size.
    static QSizeF sizeForTagOriginalSizeInRect(int tag, const QSizeF &originalSize, const QRectF &printableRect);
};
