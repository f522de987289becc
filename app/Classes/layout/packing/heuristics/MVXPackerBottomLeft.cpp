/*
 * Scores a placement by the item's lower edge, so within one free rectangle the flatter
 * orientation wins.
 */
#include "MVXPackerBottomLeft.h"

bool MVXPackerBottomLeft::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    return lowersScores(freeRect.y() + size.height(), freeRect.x());
}
