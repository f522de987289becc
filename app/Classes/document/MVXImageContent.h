#pragma once

#include "MOGenerated/MVXImageContent.h"

// Where an image sits inside its cell: origin, scale, rotation and mirroring.
class MVXImageContent : public gen::MVXImageContent
{
public:
    using gen::MVXImageContent::MVXImageContent;
};
