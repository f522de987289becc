#pragma once

#include "MOGenerated/MVXFreeGalleryWrapLayout.h"

// A free layout of gallery-wrapped canvases: every cell carries a gallery-wrap
// border and stands upright or on its side.
class MVXFreeGalleryWrapLayout : public gen::MVXFreeGalleryWrapLayout
{
public:
    using gen::MVXFreeGalleryWrapLayout::MVXFreeGalleryWrapLayout;

    QString kind() const override { return QStringLiteral("freeGW"); }
    QString fingerprint() const override { return QStringLiteral("FreeFormGalleryWrapLayout"); }
    bool isGalleryWrapLayout() const override { return true; }
    // Gallery-wrap borders for the section and its cells, right angles, cells
    // inside their pages (MVXGalleryWrap::prepareSection); the borders are
    // not taken away as other layouts do.
    void prepareSectionForLayout(MVXSection *section) override;
};
