#pragma once

#include "printers/papersources/MVXMargins.h"

#include <QList>

// One page of roll paper cut into segments at its automatic cut positions:
// each segment is printed as a page of its own, with its own length.
struct MVXCPCARollSegment
{
    double endPt = 0.0;    // where the segment ends on the page, points (the band iterator's maximum y)
    double lengthMm = 0.0; // the segment's paper length with the margins
};

class MVXCPCARollSegments
{
public:
    // The margins a CPCA job uses: with automatic cut mode 2 or 3 the printer
    // cuts at the image, so positive top and bottom margins become 0 (negative,
    // borderless ones stay).
    static MVXMargins marginsForAutoCut(const MVXMargins &marginsMm, int autoCutMode);

    // The segments of one page whose image and cuts span [startPt, startPt +
    // lengthPt): from the start to each cut beyond the previous end, the last
    // one to the end. Cuts are page points, in ascending order; cuts at or
    // before the previous end give no segment, cuts past the end are taken as
    // the end. Each length is the segment's length plus `topMm` and `bottomMm`;
    // segments without length are left out. Computed per page from that page's
    // own cuts.
    static QList<MVXCPCARollSegment> segments(double startPt, double lengthPt, const QList<double> &cutsPt,
                                              double topMm, double bottomMm);
};
