#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the placement whose lower edge is highest on the page (y grows
// downward); ties go to the leftmost.
class MVXPackerBottomLeft final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
