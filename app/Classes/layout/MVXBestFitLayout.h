#pragma once

#include "MOGenerated/MVXBestFitLayout.h"

// A nested layout that keeps the packing covering the most area.
class MVXBestFitLayout : public gen::MVXBestFitLayout
{
public:
    using gen::MVXBestFitLayout::MVXBestFitLayout;

    // Counts as a free layout wherever kinds are compared, in dictionaries too.
    QString kind() const override { return QStringLiteral("free"); }
};
