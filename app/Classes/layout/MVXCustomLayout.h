#pragma once

#include "MOGenerated/MVXCustomLayout.h"

// A layout made from the cell slots of a page.
class MVXCustomLayout : public gen::MVXCustomLayout
{
public:
    using gen::MVXCustomLayout::MVXCustomLayout;

    QString kind() const override { return QStringLiteral("custom"); }
};
