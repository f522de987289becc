/*
 * Derives from the generated print info, inheriting its constructors and adding nothing.
 */
#pragma once

#include "MOGenerated/MVXPrintInfo.h"

class MVXPrintInfo : public gen::MVXPrintInfo
{
public:
    using gen::MVXPrintInfo::MVXPrintInfo;
};
