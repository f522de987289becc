/*
 * Scores a placement by leftover area alone, with no second score to break ties.
 */
#include "MVXPackerShelfBestAreaFit.h"

#include <cmath>

bool MVXPackerShelfBestAreaFit::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    // An infinite area could not beat the initial infinity, so an endless free rectangle counts as
    // high as the item: 100 wide with an item of 30 x 20 scores 2000 - 600 = 1400.
    const double height = std::isinf(freeRect.height()) ? size.height() : freeRect.height();
    return lowersScore(freeRect.width() * height - size.width() * size.height());
}
