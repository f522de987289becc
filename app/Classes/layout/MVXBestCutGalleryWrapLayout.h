/*
 * Gives the generated best-cut gallery-wrap class its kind text.
 */
#pragma once

#include "MOGenerated/MVXBestCutGalleryWrapLayout.h"

// A best-cut layout of gallery-wrapped canvases.
class MVXBestCutGalleryWrapLayout : public gen::MVXBestCutGalleryWrapLayout
{
public:
    using gen::MVXBestCutGalleryWrapLayout::MVXBestCutGalleryWrapLayout;

    // Unlike MVXBestCutLayout, not counted as "free".
    QString kind() const override { return QStringLiteral("bestcutGW"); }
};
