/*
 * Turns a roll page's height into paper length, and drops positive top and bottom margins where
 * the cut mode calls for it.
 */
#include "MVXCPCARollSegments.h"

#include <algorithm>

MVXMargins MVXCPCARollSegments::marginsForAutoCut(const MVXMargins &marginsMm, int autoCutMode)
{
    MVXMargins margins = marginsMm;
    if (autoCutMode == 2 || autoCutMode == 3) {
        margins.top = std::min(margins.top, 0.0);
        margins.bottom = std::min(margins.bottom, 0.0);
    }
    return margins;
}

double MVXCPCARollSegments::lengthMm(double heightPt, const MVXMargins &marginsMm)
{
    constexpr double millimetresPerPoint = 25.4 / 72.0;
    // 720 points are 254 mm; margins of 5 and 5 make 264.
    return heightPt * millimetresPerPoint + marginsMm.top + marginsMm.bottom;
}
