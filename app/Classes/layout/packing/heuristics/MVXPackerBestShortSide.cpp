/*
 * Scores a placement by its shorter leftover side, then by the longer one.
 */
#include "MVXPackerBestShortSide.h"

#include <algorithm>

bool MVXPackerBestShortSide::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    const double leftoverWidth = freeRect.width() - size.width();
    const double leftoverHeight = freeRect.height() - size.height();
    // An item of 30 x 20 in 100 x 50 leaves 70 and 30, so it scores (30, 70).
    return lowersScores(std::min(leftoverWidth, leftoverHeight), std::max(leftoverWidth, leftoverHeight));
}
