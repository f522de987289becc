#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

// Prefers the free rectangle that leaves the least width.
class MVXPackerShelfBestWidthFit final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;
};
