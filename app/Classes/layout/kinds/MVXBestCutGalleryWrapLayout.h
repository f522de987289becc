#pragma once

#include "MOGenerated/MVXBestCutGalleryWrapLayout.h"

// A best-cut layout of gallery-wrapped canvases: every cell carries a gallery-wrap
// border and stands upright or on its side.
class MVXBestCutGalleryWrapLayout : public gen::MVXBestCutGalleryWrapLayout
{
public:
    using gen::MVXBestCutGalleryWrapLayout::MVXBestCutGalleryWrapLayout;

    QString kind() const override { return QStringLiteral("bestcutGW"); }
    QString fingerprint() const override { return QStringLiteral("BestCutGalleryWrapLayout"); }
    bool isGalleryWrapLayout() const override { return true; }
    // Gallery-wrap borders for the section and its cells, right angles, cells
    // inside their pages (MVXGalleryWrap::prepareSection); the borders are
    // not taken away as other layouts do.
    void prepareSectionForLayout(MVXSection *section) override;
};
