/*
 * Scores a placement by the area it leaves free, then by the shorter leftover side.
 */
#include "MVXPackerBestAreaFit.h"

#include <algorithm>

bool MVXPackerBestAreaFit::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    const double leftoverWidth = freeRect.width() - size.width();
    const double leftoverHeight = freeRect.height() - size.height();
    // An item of 30 x 20 in a free rectangle of 100 x 50 leaves 5000 - 600 = 4400, with 30 as the
    // second score.
    const double leftoverArea = freeRect.width() * freeRect.height() - size.width() * size.height();
    return lowersScores(leftoverArea, std::min(leftoverWidth, leftoverHeight));
}
