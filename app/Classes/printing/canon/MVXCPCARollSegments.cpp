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

QList<MVXCPCARollSegment> MVXCPCARollSegments::segments(double startPt, double lengthPt, const QList<double> &cutsPt,
                                                        double topMm, double bottomMm)
{
    constexpr double millimetresPerPoint = 25.4 / 72.0;
    const double endPt = startPt + lengthPt;
    QList<double> positions = cutsPt;
    positions << endPt;
    QList<MVXCPCARollSegment> result;
    double previousEnd = startPt;
    for (const double cut : positions) {
        if (endPt <= previousEnd)
            break;
        // A cut past the image would make a segment longer than the page.
        const double position = std::min(cut, endPt);
        if (position > previousEnd) {
            const double lengthMm = (position - previousEnd) * millimetresPerPoint + topMm + bottomMm;
            if (lengthMm > 0)
                result << MVXCPCARollSegment{position, lengthMm};
        }
        previousEnd = std::max(previousEnd, position);
    }
    return result;
}
