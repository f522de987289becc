#pragma once

#include "MOGenerated/MVXCutMark.h"

// A cut across a page.
class MVXCutMark : public gen::MVXCutMark
{
public:
    using gen::MVXCutMark::MVXCutMark;
};
