#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the free rectangle whose longer leftover side is smallest; ties go
// to the smaller shorter leftover side.
class MVXPackerBestLongSide final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
