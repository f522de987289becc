#pragma once

#include "MOGenerated/MVXBestFitGalleryWrapLayout.h"

// A best-fit layout of gallery-wrapped canvases: every cell carries a gallery-wrap
// border and stands upright or on its side.
class MVXBestFitGalleryWrapLayout : public gen::MVXBestFitGalleryWrapLayout
{
public:
    using gen::MVXBestFitGalleryWrapLayout::MVXBestFitGalleryWrapLayout;

    QString kind() const override { return QStringLiteral("bestfitGW"); }
    QString fingerprint() const override { return QStringLiteral("BestFitGalleryWrapLayout"); }
    bool isGalleryWrapLayout() const override { return true; }
    // Gallery-wrap borders for the section and its cells, right angles, cells
    // inside their pages (MVXGalleryWrap::prepareSection); the borders are
    // not taken away as other layouts do.
    void prepareSectionForLayout(MVXSection *section) override;
};
