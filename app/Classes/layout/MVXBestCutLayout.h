#pragma once

#include "MOGenerated/MVXBestCutLayout.h"

// A nested layout that keeps the packing easiest to cut.
class MVXBestCutLayout : public gen::MVXBestCutLayout
{
public:
    using gen::MVXBestCutLayout::MVXBestCutLayout;

    // Counts as a free layout wherever kinds are compared, in dictionaries too.
    QString kind() const override { return QStringLiteral("free"); }
};
