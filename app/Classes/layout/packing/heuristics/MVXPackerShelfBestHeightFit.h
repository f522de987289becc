#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the free rectangle that leaves the least height; every free
// rectangle of infinite height scores 0.
class MVXPackerShelfBestHeightFit final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
