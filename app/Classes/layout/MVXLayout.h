#pragma once

#include "MOGenerated/MVXLayout.h"

// The layout of a section: how its images become cells on pages.
class MVXLayout : public gen::MVXLayout
{
public:
    using gen::MVXLayout::MVXLayout;
};
