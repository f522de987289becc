#pragma once

#include "printers/papersources/MVXMargins.h"

// The paper of one page of roll paper, or of one segment of it between
// automatic cuts (the print run's band iterator splits the page at its cuts):
// each is sent with a length of its own.
class MVXCPCARollSegments
{
public:
    // The margins a CPCA job uses: with automatic cut mode 2 or 3 the printer
    // cuts at the image, so positive top and bottom margins become 0 (negative,
    // borderless ones stay).
    static MVXMargins marginsForAutoCut(const MVXMargins &marginsMm, int autoCutMode);

    // The paper length of a page or segment `heightPt` points high: its height
    // with the top and bottom of `marginsMm`, in millimetres.
    static double lengthMm(double heightPt, const MVXMargins &marginsMm);
};
