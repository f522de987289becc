#pragma once

#include "layout/packing/MVXPackLayoutAlgorithm.h"
#include "layout/packing/MVXShelf.h"
#include "layout/packing/MVXShelfChoices.h"

// Packer of family 4, and the one for roll paper. Fills the bin with shelves:
// rows as high as their tallest item, stacked from the top with the vertical
// padding between them, items side by side from the left with the horizontal
// padding between them. Only the newest shelf may still grow. Items are
// taken largest area first; the heuristic field of the code chooses among
// the existing shelves (best area, height or width fit). Over roll paper the
// occupancy is measured down to the lower edge of the last shelf.
class MVXPackLayoutShelf final : public MVXPackLayoutAlgorithm
{
public:
    MVXPackLayoutShelf() : MVXPackLayoutAlgorithm(MVXPackAlgorithm::Shelf) {}

    // The shelves of the last call, top to bottom.
    const std::vector<MVXShelf> &shelves() const { return _shelves; }
    // Largest area first; equal areas keep the caller's order.
    MVXSizeQueue::Order scanOrder() const override { return MVXSizeQueue::Order::LargerAreaFirst; }

protected:
    bool acceptsAlgorithm(MVXPackAlgorithmCode code) const override;
    double packBin(const PackRequest &request) override;

private:
    struct ShelfPlacement
    {
        QRectF rect; // bin coordinates
        bool flipped = false;
    };

    double nextShelfTop(double verticalPadding) const;
    qsizetype startNewShelfWithPadding(double height, double verticalPadding);
    QSizeF rotateToShelfSize(const MVXShelf &shelf, const QSizeF &size) const;
    void resetScore();
    // The best shelf for the item at `rank` of what is left when it scores
    // below the best score so far (which it lowers), else -1; `tied` tells
    // whether it scored exactly the best score so far instead.
    qsizetype bestShelfForRank(qsizetype rank, MVXPackAlgorithmCode code, bool &tied);
    qsizetype bestShelfForItemUsingMethod(const QSizeF &size, MVXPackAlgorithmCode code, bool &tied);
    // The choices follow shelf `index`, which is new or changed.
    void shelfChanged(size_t index);
    std::optional<ShelfPlacement> addItemToShelfWithPadding(const QSizeF &size, qsizetype shelf, const QSizeF &padding);

    double _binWidth = 0.0;
    double _binHeight = 0.0;
    double _bestScore = 0.0;
    bool _mayBeFlipped = false;
    std::vector<MVXShelf> _shelves;
    MVXShelfChoices _choices; // of upright items only
};
