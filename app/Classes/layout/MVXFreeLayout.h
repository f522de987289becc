#pragma once

#include "MOGenerated/MVXFreeLayout.h"

// Cells placed by the user.
class MVXFreeLayout : public gen::MVXFreeLayout
{
public:
    using gen::MVXFreeLayout::MVXFreeLayout;

    QString kind() const override { return QStringLiteral("free"); }
    // The user places the cells: a change of the printing margins does not move them.
    bool needsUpdateWhenMarginsChange() const override { return false; }
};
