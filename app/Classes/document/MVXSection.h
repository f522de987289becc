#pragma once

#include "MOGenerated/MVXSection.h"

// A run of pages with their images and the layout that places them.
class MVXSection : public gen::MVXSection
{
public:
    using gen::MVXSection::MVXSection;
};
