#pragma once

#include "MOGenerated/MVXNestedLayout.h"

// A free layout whose cells are nested by a packer.
class MVXNestedLayout : public gen::MVXNestedLayout
{
public:
    using gen::MVXNestedLayout::MVXNestedLayout;

    // Nested cells are packed into the printable area, so they follow its margins.
    bool needsUpdateWhenMarginsChange() const override { return true; }
};
