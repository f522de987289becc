/*
 * Scores a placement by leftover width alone; heights play no part in the score.
 */
#include "MVXPackerShelfBestWidthFit.h"

bool MVXPackerShelfBestWidthFit::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    return lowersScore(freeRect.width() - size.width());
}
