#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the free rectangle that leaves the least area. In a bin of infinite
// height the leftover is measured over the item's height only.
class MVXPackerShelfBestAreaFit final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
