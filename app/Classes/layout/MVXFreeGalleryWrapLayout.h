#pragma once

#include "MOGenerated/MVXFreeGalleryWrapLayout.h"

// A free layout of gallery-wrapped canvases.
class MVXFreeGalleryWrapLayout : public gen::MVXFreeGalleryWrapLayout
{
public:
    using gen::MVXFreeGalleryWrapLayout::MVXFreeGalleryWrapLayout;

    QString kind() const override { return QStringLiteral("freeGW"); }
};
