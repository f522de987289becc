#pragma once

#include "layout/packing/MVXPackLayoutAlgorithm.h"

// Packer of family 1. Keeps the maximal free rectangles of the bin, which may
// overlap one another. After each placement every free rectangle that comes
// closer to the placed item than the padding is cut into up to four pieces
// that keep the padding free, and pieces lying inside another free rectangle
// are dropped.
class MVXPackLayoutMaxRects final : public MVXPackLayoutAlgorithm
{
public:
    MVXPackLayoutMaxRects() : MVXPackLayoutAlgorithm(MVXPackAlgorithm::MaxRects) {}

    // Appends to `pieces` the parts of `freeRect` that stay free around
    // `placed` with `padding` (width across, height down) kept clear on every
    // side of it, in the order top, bottom, left, right. Every piece has a
    // positive width and height.
    static void splitFreeNodeWithNodeAndPadding(const QRectF &freeRect, const QRectF &placed,
                                                const QSizeF &padding, std::vector<QRectF> &pieces);

    // Drops every free rectangle that lies inside another (edges included);
    // of two equal rectangles the earlier one goes.
    void pruneFreeRectangles() { pruneFreeRectanglesFrom(0); }

protected:
    void splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                    const QSizeF &padding, MVXPackAlgorithmCode code) override;

private:
    // Pruning that compares only pairs with at least one rectangle at or
    // after `firstNew`: the older ones already contain none of each other.
    void pruneFreeRectanglesFrom(size_t firstNew);

    std::vector<QRectF> _pieces;
    std::vector<bool> _removed;
};
