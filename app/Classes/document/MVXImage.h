#pragma once

#include "MOGenerated/MVXImage.h"

// One page of a source file placed in a document.
class MVXImage : public gen::MVXImage
{
public:
    using gen::MVXImage::MVXImage;
};
