#pragma once

#include "MOGenerated/MVXPackLayout.h"

// Cells packed onto pages by the rectangle packers.
class MVXPackLayout : public gen::MVXPackLayout
{
public:
    using gen::MVXPackLayout::MVXPackLayout;

    QString kind() const override { return QStringLiteral("pack"); }
};
