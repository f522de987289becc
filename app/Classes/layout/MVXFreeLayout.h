#pragma once

#include "MOGenerated/MVXFreeLayout.h"

// Cells placed by the user.
class MVXFreeLayout : public gen::MVXFreeLayout
{
public:
    using gen::MVXFreeLayout::MVXFreeLayout;
};
