#pragma once

#include "MOGenerated/MVXGuideLine.h"

// A horizontal or vertical guide on a page (made by MVXPage::createNewGuideLineAtIsHorizontal).
class MVXGuideLine : public gen::MVXGuideLine
{
public:
    using gen::MVXGuideLine::MVXGuideLine;
};
