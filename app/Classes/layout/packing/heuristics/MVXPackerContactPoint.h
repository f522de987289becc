#pragma once

#include "layout/packing/heuristics/MVXPackHeuristics.h"

#include <QPointF>

// Prefers the placement that touches the most: the length of the item's
// outline that lies along the bin's edges or along items already placed.
// Scores upwards: after resetScore() any first candidate wins, later ones
// only with a strictly higher score.
class MVXPackerContactPoint final : public MVXPackHeuristics
{
public:
    using MVXPackHeuristics::MVXPackHeuristics;

    void resetScore() override;
    bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) override;

    // Contact score of the rectangle (origin, size), in bin coordinates: the
    // item's height once when it touches the left or right bin edge, its
    // width once when it touches the top or bottom edge, plus the length it
    // shares with every placed rectangle it abuts. Exact comparisons: a gap
    // of any size means no contact.
    double contactPointScoreNodeSize(const QPointF &origin, const QSizeF &size) const;
};
