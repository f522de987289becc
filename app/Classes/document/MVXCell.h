#pragma once

#include "MOGenerated/MVXCell.h"

// A rectangle on a page, possibly rotated, that shows one image placement.
class MVXCell : public gen::MVXCell
{
public:
    using gen::MVXCell::MVXCell;
};
