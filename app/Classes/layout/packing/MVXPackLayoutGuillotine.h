#pragma once

#include "layout/packing/MVXPackLayoutAlgorithm.h"

// Packer of family 2. Its free rectangles never overlap. An item goes into
// the top left corner of the free rectangle that the placement heuristic
// chooses; the L-shaped rest is cut by one straight line, in the direction
// the code's split rule gives, into a piece below and a piece to the right of
// the item, with the padding left out between the item and each piece. Free
// rectangles that share a whole edge are then joined.
class MVXPackLayoutGuillotine final : public MVXPackLayoutAlgorithm
{
public:
    MVXPackLayoutGuillotine() : MVXPackLayoutAlgorithm(MVXPackAlgorithm::Guillotine) {}

    // One pass over the free list joining rectangles that share a whole edge
    // (equal width and x stacked, or equal height and y side by side).
    // Rectangles that become joinable only through a later join of the same
    // pass stay apart until the next pass.
    void mergeFreeList();

protected:
    bool acceptsAlgorithm(MVXPackAlgorithmCode code) const override;
    void splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                    const QSizeF &padding, MVXPackAlgorithmCode code) override;
};
