#pragma once

#include "MOGenerated/MVXNestedLayout.h"

// A free layout whose cells are nested by a packer.
class MVXNestedLayout : public gen::MVXNestedLayout
{
public:
    using gen::MVXNestedLayout::MVXNestedLayout;
};
