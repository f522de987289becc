/*
 * Scores a placement by leftover height alone; an infinite leftover could not beat the initial
 * infinity, hence the 0.
 */
#include "MVXPackerShelfBestHeightFit.h"

#include <cmath>

bool MVXPackerShelfBestHeightFit::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    return lowersScore(std::isinf(freeRect.height()) ? 0.0 : freeRect.height() - size.height());
}
