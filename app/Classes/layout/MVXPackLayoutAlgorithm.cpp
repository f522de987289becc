/*
 * Packs rectangles onto one page and splits the caller's list into placed items, which are
 * returned, and the rest, which stay. A run measures the bin inside the margins, picks candidates
 * one by one with a heuristic, and cuts the free rectangles after each placement. Work is done on
 * indices into the caller's list, so that list must keep its size and order until
 * takePlacedItems(). The working state lives in members that each run resets, so one object can do
 * only one run at a time.
 */
#include "MVXPackLayoutAlgorithm.h"

#include "MVXPackHeuristics.h"
#include "MVXPackLayoutGuillotine.h"
#include "MVXPackLayoutMaxRects.h"
#include "MVXPackLayoutShelf.h"

#include "platform/Assert.h"

#include <algorithm>
#include <cmath>

// Looks only at the family part of the code and gives null for an unknown family. Whether the
// heuristic part is known is checked later by acceptsAlgorithm().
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
    // Cleared first, so that the early returns below do not leave the rate of an earlier run.
    _occupancyRate = 0.0;
    // Checked before anything changes, so that a bad code leaves no half-packed list behind.
    FOLVIO_CHECK(acceptsAlgorithm(code), MVXPackAlgorithm::unexpectedAlgorithmMessage(code).constData(),
                 return QList<MVXBinItem>());

    const MVXEdgeInsets &margins = layout.margins;
    const QSizeF binSize(pageSize.width() - (margins.left + margins.right),
                         pageSize.height() - (margins.top + margins.bottom));
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // sides. The result is nullopt here, but an empty list when there is room and nothing could be
    // placed.
    if (!(binSize.width() > 0.0) || !(binSize.height() > 0.0))
        return std::nullopt;

    PackRequest request;
    request.code = code;
    request.binSize = binSize;
    request.padding = QSizeF(double(layout.horizontalPaddingValue), double(layout.verticalPaddingValue));
    request.offset = QPointF(margins.left, margins.top);
    request.mayBeFlipped = mayBeFlipped;

    // Free rectangles are in bin coordinates, with the origin inside the margins; the margin
    // offset is added only when a placement is recorded.
    _freeRectangles.assign(1, QRectF(QPointF(0.0, 0.0), binSize));
    _coveredArea = 0.0;
    _placed.clear();
    prepareCandidates(items);

    const double usedHeight = packBin(items, request);
    // An empty roll uses no height at all: nothing covered of nothing is 0, not 0/0.
    const double binArea = binSize.width() * usedHeight;
    // With a bin 100 wide, 200 used and 15000 covered, the rate is 0.75. Padding does not count as
    // covered.
    _occupancyRate = binArea > 0.0 ? _coveredArea / binArea : 0.0;
    return takePlacedItems(items);
}

bool MVXPackLayoutAlgorithm::acceptsAlgorithm(MVXPackAlgorithmCode code) const
{
    return MVXPackAlgorithm::familyOf(code) == _family && MVXPackAlgorithm::isKnownHeuristic(code);
}

double MVXPackLayoutAlgorithm::packBin(QList<MVXBinItem> &items, const PackRequest &request)
{
    const std::unique_ptr<MVXPackHeuristics> heuristics =
        MVXPackHeuristics::packerForAlgorithmAndBinSize(request.code, request.binSize);
    FOLVIO_ASSERT(heuristics, return request.binSize.height());

    const bool firstItemOnly = MVXPackAlgorithm::isFirstItemMode(request.code);
    // Each round places one item; the loop ends when the candidates run out or none of the
    // competitors fits.
    while (!_candidates.empty()) {
        heuristics->resetScore();
        beginPick();
        qsizetype bestPosition = -1;
        qsizetype bestNode = -1;
        bool bestTurned = false;
        // In first-item mode only the front candidate competes, so packing stops at the first one
        // that does not fit, even if a later one would.
        const size_t competitors = firstItemOnly ? 1 : _candidates.size();
        for (size_t position = 0; position < competitors; ++position) {
            const qsizetype index = _candidates[position];
            // Items of equal size would compete for the same rectangles, so one of each size per
            // pick is enough.
            if (!isFirstOfItsSizeInPick(index))
                continue;
            bool turned = false;
            const qsizetype node = heuristics->bestNodeForItemFromListFlipped(
                items.at(index).rect().size(), _freeRectangles, request.mayBeFlipped ? &turned : nullptr);
            // The latest hit replaces the earlier one without comparing scores here. This relies
            // on the heuristic, whose score is reset once per pick, to report a node only when it
            // beats the previous ones.
            if (node >= 0) {
                bestPosition = qsizetype(position);
                bestNode = node;
                bestTurned = turned;
            }
        }
        if (bestPosition < 0)
            break;

        const qsizetype index = _candidates[bestPosition];
        MVXBinItem &item = items[index];
        QSizeF size = item.rect().size();
        if (bestTurned) {
            size.transpose();
            item.setFlipped(true);
        }
        const QRectF placed(_freeRectangles[bestNode].topLeft(), size);
        heuristics->addItemToBin(placed);
        recordPlacement(item, index, placed, request);
        // The free rectangle's corner was read into `placed` before this call, since bestNode may
        // no longer name the same rectangle after the split.
        splitFreeRectWithNodeAndPaddingUsingMethod(bestNode, placed, request.padding, request.code);
        // Erasing keeps the others in order, which first-item mode depends on.
        _candidates.erase(_candidates.begin() + bestPosition);
    }
    return request.binSize.height();
}

// This body leaves the free list untouched; where it runs, the next pick searches the same
// rectangles again, the used one included.
void MVXPackLayoutAlgorithm::splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype, const QRectF &, const QSizeF &,
                                                                        MVXPackAlgorithmCode)
{
}

void MVXPackLayoutAlgorithm::recordPlacement(MVXBinItem &item, qsizetype index, const QRectF &placed,
                                             const PackRequest &request)
{
    // With margins of 18 left and 36 top, an item at (0, 0) in the bin lands at (18, 36) on the
    // page.
    item.setRect(placed.translated(request.offset));
    _coveredArea += placed.width() * placed.height();
    _placed.push_back(index);
}

bool MVXPackLayoutAlgorithm::isFirstOfItsSizeInPick(qsizetype index)
{
    // The index must be a candidate, as the others have class -1. The marks and _pick both start
    // at 0, so _pick has to change before the first pick or every size would seem already seen.
    quint64 &lastPick = _classPick[size_t(_sizeClass[size_t(index)])];
    if (lastPick == _pick)
        return false;
    lastPick = _pick;
    return true;
}

void MVXPackLayoutAlgorithm::prepareCandidates(const QList<MVXBinItem> &items)
{
    // Only sizes that can be measured take part: a zero, negative, infinite
    // or NaN side would make empty shelves and empty free pieces.
    _candidates.clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QSizeF size = items.at(i).rect().size();
        if (std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
            && size.height() > 0.0)
            _candidates.push_back(i);
    }

    // Number the distinct sizes: sort the candidates by (width, height) and
    // give each run of equal sizes one class.
    // Exact comparisons: QSizeF's own operators compare fuzzily.
    _bySize = _candidates;
    const auto less = [&items](qsizetype a, qsizetype b) {
        const QRectF &ra = items.at(a).rect();
        const QRectF &rb = items.at(b).rect();
        return ra.width() < rb.width() || (ra.width() == rb.width() && ra.height() < rb.height());
    };
    // The filter above matters here too: a NaN side would break the strict ordering that std::sort
    // needs.
    std::sort(_bySize.begin(), _bySize.end(), less);
    _sizeClass.assign(size_t(items.size()), -1);
    qsizetype classes = 0;
    for (size_t k = 0; k < _bySize.size(); ++k) {
        // Sizes 4 × 6, 6 × 4 and 4 × 6 sort to 4 × 6, 4 × 6, 6 × 4 and get classes 0, 0 and 1. A
        // turned size is a class of its own.
        if (k > 0 && less(_bySize[k - 1], _bySize[k]))
            ++classes;
        _sizeClass[size_t(_bySize[k])] = classes;
    }
    _classPick.assign(size_t(classes + 1), 0);
    _pick = 0;
}

// Returns the items in the order they were placed and closes the gaps in the list, keeping the
// order of the rest. From A, B, C, D with C placed before A, the result is C, A and the list
// becomes B, D.
QList<MVXBinItem> MVXPackLayoutAlgorithm::takePlacedItems(QList<MVXBinItem> &items)
{
    QList<MVXBinItem> placed;
    if (_placed.empty())
        return placed;
    placed.reserve(qsizetype(_placed.size()));
    _taken.assign(size_t(items.size()), false);
    for (const qsizetype index : _placed) {
        placed.append(std::move(items[index]));
        _taken[size_t(index)] = true;
    }
    qsizetype kept = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (_taken[size_t(i)])
            continue;
        // Skips moving an item onto itself while no gap has appeared yet.
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
    return placed;
}
