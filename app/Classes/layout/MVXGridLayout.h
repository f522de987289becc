#pragma once

#include "MOGenerated/MVXGridLayout.h"

// Cells of a fixed size in rows and columns.
class MVXGridLayout : public gen::MVXGridLayout
{
public:
    using gen::MVXGridLayout::MVXGridLayout;
};
