#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the free rectangle whose shorter leftover side is smallest; ties go
// to the smaller longer leftover side.
class MVXPackerBestShortSide final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
