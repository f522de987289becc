/*
 * Scores a placement by its longer leftover side, then by the shorter one.
 */
#include "MVXPackerBestLongSide.h"

#include <algorithm>

bool MVXPackerBestLongSide::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    const double leftoverWidth = freeRect.width() - size.width();
    const double leftoverHeight = freeRect.height() - size.height();
    // An item of 30 x 20 in 100 x 50 leaves 70 and 30, so it scores (70, 30).
    return lowersScores(std::max(leftoverWidth, leftoverHeight), std::min(leftoverWidth, leftoverHeight));
}
