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
    // (equal width and x stacked, or equal height and y side by side): each
    // rectangle in turn takes in the later ones it can join, in list order.
    // Rectangles that become joinable only through a later join of the same
    // pass stay apart until the next pass.
    void mergeFreeList();

protected:
    bool acceptsAlgorithm(MVXPackAlgorithmCode code) const override;
    void splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                    const QSizeF &padding, MVXPackAlgorithmCode code) override;

private:
    // The pass of mergeFreeList() for a list in which every pair that can be
    // joined has a rectangle marked in _mayJoin: only rectangles that join a
    // later one at the start of the pass take part, which changes nothing
    // (the others would find nothing to join) and makes the pass linear in
    // the length of the list instead of quadratic. Afterwards the marks are
    // on the rectangles that grew, the only ones that can have been left
    // joinable.
    void mergeMarked();

    // Per free rectangle, in step with the list while a bin is packed. A bin
    // starts as one rectangle, which has nothing to join whatever its mark.
    std::vector<char> _mayJoin;
    std::vector<char> _joinsLater;
};
