/*
 * Gives the generated best-fit gallery-wrap class its kind text.
 */
#pragma once

#include "MOGenerated/MVXBestFitGalleryWrapLayout.h"

// A best-fit layout of gallery-wrapped canvases.
class MVXBestFitGalleryWrapLayout : public gen::MVXBestFitGalleryWrapLayout
{
public:
    using gen::MVXBestFitGalleryWrapLayout::MVXBestFitGalleryWrapLayout;

    // Unlike MVXBestFitLayout, not counted as "free".
    QString kind() const override { return QStringLiteral("bestfitGW"); }
};
