/*
 * Converts the millimetre geometry of a proof run into SDK units, pixels and patch rows.
 */
#include "MVXProofLayout.h"

#include <cmath>

std::int32_t MVXProofLayout::hundredths(double millimetres)
{
    return std::int32_t(millimetres * 100 + 0.5);
}

std::int32_t MVXProofLayout::rowsPerPage() const
{
    const double chartHeight = pageSizeMM.height() - pageMarginsMM.top - pageMarginsMM.bottom - chartMarginsMM.top -
                               chartMarginsMM.bottom;
    // The negated comparisons also reject NaN. Worked example: a 140 mm page without page margins
    // leaves 71 mm between chart margins 40 and 29, and 71 / 12 floors to 5 rows.
    if (!(chartHeight > 0) || !(patchSizeMM.height() > 0))
        return 0;
    return std::int32_t(std::floor(chartHeight / patchSizeMM.height()));
}

QSizeF MVXProofLayout::pageSizePixels() const
{
    return {pixels(pageSizeMM.width(), inputResolution.width()), pixels(pageSizeMM.height(), inputResolution.height())};
}

QSizeF MVXProofLayout::printAreaPixels() const
{
    return {pixels(pageSizeMM.width() - pageMarginsMM.right - pageMarginsMM.left, inputResolution.width()),
            pixels(pageSizeMM.height() - pageMarginsMM.top - pageMarginsMM.bottom, inputResolution.height())};
}
