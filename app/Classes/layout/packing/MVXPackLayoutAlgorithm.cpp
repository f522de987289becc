/*
 * Packs one bin by working on sizes and list positions first and touching the items last. The list
 * form groups the items into size classes, lets packSizeClasses() set up the free list and the
 * queue and run packBin(), and then moves the placed items out by the recorded positions. The free
 * list, the queue and the placements are members shared by these steps, so each packing call
 * resets them before packBin() runs. Bin coordinates are used throughout the loop; the margins are
 * added when a placement is recorded.
 */
#include "MVXPackLayoutAlgorithm.h"

#include "layout/packing/heuristics/MVXPackHeuristics.h"
#include "layout/packing/MVXPackLayoutGuillotine.h"
#include "layout/packing/MVXPackLayoutMaxRects.h"
#include "layout/packing/MVXPackLayoutShelf.h"

#include "platform/Assert.h"

#include <algorithm>
#include <cmath>

// Looks at the family field alone; the heuristic is checked by acceptsAlgorithm() when packing
// starts.
std::unique_ptr<MVXPackLayoutAlgorithm> MVXPackLayoutAlgorithm::packerForFamily(MVXPackAlgorithmCode code)
{
    switch (MVXPackAlgorithm::familyOf(code)) {
    case MVXPackAlgorithm::MaxRects:
        return std::make_unique<MVXPackLayoutMaxRects>();
    case MVXPackAlgorithm::Guillotine:
        return std::make_unique<MVXPackLayoutGuillotine>();
    case MVXPackAlgorithm::Shelf:
        return std::make_unique<MVXPackLayoutShelf>();
    default:
        return nullptr;
    }
}

std::optional<QList<MVXBinItem>> MVXPackLayoutAlgorithm::processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(
    QList<MVXBinItem> &items, MVXPackAlgorithmCode code, const QSizeF &pageSize, const LayoutSpacing &layout,
    bool mayBeFlipped)
{
    _classes.assign(items);
    _taken.assign(size_t(_classes.count()), 0);
    if (!packSizeClasses(_classes, _taken, code, pageSize, layout, mayBeFlipped))
        return std::nullopt;
    // The placements hold indices into `items`, so the list must not change between the grouping
    // above and this call.
    return takePlacedItems(items, code);
}

bool MVXPackLayoutAlgorithm::packSizeClasses(const MVXSizeClasses &classes, std::span<qint32> taken,
                                             MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                             const LayoutSpacing &layout, bool mayBeFlipped)
{
    // Cleared ahead of the checks, so a refused call does not leave the results of the one before
    // it.
    _occupancyRate = 0.0;
    _placements.clear();
    _ties.clear();
    // Checked before anything changes, so that a bad code leaves no half-packed list behind.
    FOLVIO_CHECK(acceptsAlgorithm(code), MVXPackAlgorithm::unexpectedAlgorithmMessage(code).constData(),
                 return true);

    const MVXEdgeInsets &margins = layout.margins;
    const QSizeF binSize(pageSize.width() - (margins.left + margins.right),
                         pageSize.height() - (margins.top + margins.bottom));
    // Written as a negated "greater than" so that NaN is refused too, while an infinite height
    // passes. A page 100 wide with side margins of 60 each gives -20 and is refused.
    if (!(binSize.width() > 0.0) || !(binSize.height() > 0.0))
        return false;

    PackRequest request;
    request.code = code;
    request.binSize = binSize;
    request.padding = QSizeF(double(layout.horizontalPaddingValue), double(layout.verticalPaddingValue));
    request.offset = QPointF(margins.left, margins.top);
    request.mayBeFlipped = mayBeFlipped;

    _freeRectangles.assign(1, QRectF(QPointF(0.0, 0.0), binSize));
    _coveredArea = 0.0;
    _remaining.reset(classes, taken, scanOrder());

    const double usedHeight = packBin(request);
    // An empty roll uses no height at all: nothing covered of nothing is 0, not 0/0.
    const double binArea = binSize.width() * usedHeight;
    // Items covering 5000 in a bin 200 wide with a used height of 100 give 5000 / 20000 = 0.25.
    _occupancyRate = binArea > 0.0 ? _coveredArea / binArea : 0.0;
    return true;
}

bool MVXPackLayoutAlgorithm::acceptsAlgorithm(MVXPackAlgorithmCode code) const
{
    return MVXPackAlgorithm::familyOf(code) == _family && MVXPackAlgorithm::isKnownHeuristic(code);
}

double MVXPackLayoutAlgorithm::packBin(const PackRequest &request)
{
    const std::unique_ptr<MVXPackHeuristics> heuristics =
        MVXPackHeuristics::packerForAlgorithmAndBinSize(request.code, request.binSize);
    FOLVIO_ASSERT(heuristics, return request.binSize.height());

    const bool firstItemOnly = MVXPackAlgorithm::isFirstItemMode(request.code);
    // Each round places one item, and the loop ends when the queue is empty or a round finds no
    // place.
    while (!_remaining.empty()) {
        heuristics->resetScore();
        qsizetype bestRank = -1;
        qsizetype bestNode = -1;
        bool bestTurned = false;
        _tiedRanks.clear();
        // In first-item mode a first item that fits nowhere ends the packing, even if a later one
        // would fit.
        const qsizetype competitors = firstItemOnly ? 1 : _remaining.size();
        for (qsizetype rank = 0; rank < competitors; ++rank) {
            bool turned = false;
            heuristics->clearTie();
            // An answer of 0 or more makes this item the new best of the round, replacing any
            // earlier one.
            const qsizetype node = heuristics->bestNodeForItemFromListFlipped(
                _remaining.sizeAt(rank), _freeRectangles, request.mayBeFlipped ? &turned : nullptr);
            if (node >= 0) {
                bestRank = rank;
                bestNode = node;
                bestTurned = turned;
                // The ties collected so far were with a winner that has just been beaten. If ranks
                // 0 and 2 win in turn and 1 and 3 tie, rank 2 is placed and just 3 stays listed.
                _tiedRanks.clear();
            } else if (heuristics->tied()) {
                _tiedRanks.push_back(rank);
            }
        }
        if (bestRank < 0)
            break;
        // Must come before recordPlacement(), which takes the winner out of the queue that these
        // ranks index.
        recordTies(bestRank, _tiedRanks);

        QSizeF size = _remaining.sizeAt(bestRank);
        if (bestTurned)
            size.transpose();
        // The free rectangle gives just the corner; the size is the item's own, so a turned 30 x
        // 20 item covers 20 x 30 from there.
        const QRectF placed(_freeRectangles[size_t(bestNode)].topLeft(), size);
        heuristics->addItemToBin(placed);
        recordPlacement(bestRank, placed, bestTurned, request);
        // Comes last because it may rewrite the free list, after which `bestNode` no longer names
        // the chosen rectangle.
        splitFreeRectWithNodeAndPaddingUsingMethod(bestNode, placed, request.padding, request.code);
    }
    return request.binSize.height();
}

// Leaves the free list as it is. A subclass that runs the base packBin() has to override this, or
// the next item could be put on the same corner.
void MVXPackLayoutAlgorithm::splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype, const QRectF &, const QSizeF &,
                                                                        MVXPackAlgorithmCode)
{
}

void MVXPackLayoutAlgorithm::recordTies(qsizetype winnerRank, std::span<const qsizetype> tiedRanks)
{
    for (const qsizetype rank : tiedRanks)
        _ties.push_back(Tie{_remaining.classAt(winnerRank), _remaining.itemAt(winnerRank), _remaining.classAt(rank),
                            _remaining.itemAt(rank)});
}

void MVXPackLayoutAlgorithm::recordPlacement(qsizetype rank, const QRectF &placed, bool flipped,
                                             const PackRequest &request)
{
    _coveredArea += placed.width() * placed.height();
    // Moves the place from bin to page coordinates: with a left margin of 10 and a top margin of
    // 20, an item at (0, 0) is recorded at (10, 20).
    _placements.push_back(Placement{_remaining.take(rank), placed.translated(request.offset), flipped});
}

void MVXPackLayoutAlgorithm::applyPlacement(MVXPackAlgorithmCode code, const Placement &placement, MVXBinItem &item)
{
    item.setRect(placement.rect);
    if (placement.flipped || MVXPackAlgorithm::familyOf(code) == MVXPackAlgorithm::Shelf)
        item.setFlipped(placement.flipped);
}

QList<MVXBinItem> MVXPackLayoutAlgorithm::takePlacedItems(QList<MVXBinItem> &items, MVXPackAlgorithmCode code)
{
    QList<MVXBinItem> placed;
    // Returning here spares a shared list the deep copy that the non-const data() below would
    // cause.
    if (_placements.empty())
        return placed;
    placed.reserve(qsizetype(_placements.size()));
    MVXBinItem *const data = items.data();
    const size_t count = size_t(items.size());
    _placedFlags.assign(count, false);
    size_t first = count;
    for (const Placement &placement : _placements) {
        MVXBinItem &item = data[placement.position];
        applyPlacement(code, placement, item);
        // Leaves a moved-from item in its slot; the flag set next lets the closing pass overwrite
        // it or cut it off.
        placed.append(std::move(item));
        _placedFlags[size_t(placement.position)] = true;
        first = std::min(first, size_t(placement.position));
    }
    // Close the gaps, keeping the order of what is left; nothing before the
    // first placed item moves.
    size_t kept = first;
    // `first` is itself a gap, so `kept` stays below `i` and no item is moved onto itself. With
    // items 1 and 3 of five placed, 2 moves to 1 and 4 to 2, and `kept` ends at 3.
    for (size_t i = first + 1; i < count; ++i) {
        if (!_placedFlags[i])
            data[kept++] = std::move(data[i]);
    }
    items.resize(qsizetype(kept));
    return placed;
}
