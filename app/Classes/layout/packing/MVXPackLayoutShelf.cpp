/*
 * Fills one bin by repeated rounds: each round picks the item and shelf with the lowest score,
 * places the item, and then updates what is known about the shelf that changed. When no shelf
 * takes any item, the tallest one starts a new row, and a failed placement ends the bin. If items
 * may be flipped, each is scored against each shelf in every round; otherwise the scores come from
 * _choices, kept per size class, which must be told of every shelf change. _bestScore is shared by
 * the scoring calls of one round, so it is reset before they start.
 */
#include "MVXPackLayoutShelf.h"

#include "platform/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool MVXPackLayoutShelf::acceptsAlgorithm(MVXPackAlgorithmCode code) const
{
    using namespace MVXPackAlgorithm;
    const quint64 heuristic = heuristicOf(code);
    return familyOf(code) == Shelf
        && (heuristic == BestAreaFit || heuristic == ShelfBestHeightFit || heuristic == ShelfBestWidthFit);
}

double MVXPackLayoutShelf::packBin(const PackRequest &request)
{
    _binWidth = request.binSize.width();
    _binHeight = request.binSize.height();
    _mayBeFlipped = request.mayBeFlipped;
    _shelves.clear();
    _choices.reset(_remaining.classCount(), MVXPackAlgorithm::heuristicOf(request.code), _binWidth, _binHeight);

    const bool firstItemOnly = MVXPackAlgorithm::isFirstItemMode(request.code);
    while (!_remaining.empty()) {
        resetScore();
        qsizetype bestRank = -1;
        qsizetype bestShelf = -1;
        _tiedRanks.clear();
        // In this mode a shelf of -1 is kept as it is, so the item starts a new row, and no ties
        // are recorded because nothing else competes.
        if (firstItemOnly) {
            bool tied = false; // the first item alone competes
            bestRank = 0;
            bestShelf = bestShelfForRank(0, request.code, tied);
        } else {
            for (qsizetype rank = 0; rank < _remaining.size(); ++rank) {
                bool tied = false;
                const qsizetype shelf = bestShelfForRank(rank, request.code, tied);
                // A lower score makes the ties gathered against the former best worthless, so they
                // are cleared; later ranks that equal the new best are gathered afresh.
                if (shelf >= 0) {
                    bestRank = rank;
                    bestShelf = shelf;
                    _tiedRanks.clear();
                } else if (tied) {
                    _tiedRanks.push_back(rank);
                }
            }
            if (bestRank < 0) {
                // No shelf takes any item: the tallest starts a new one.
                double tallest = 0.0;
                for (qsizetype rank = 0; rank < _remaining.size(); ++rank) {
                    const double height = _remaining.sizeAt(rank).height();
                    // The strict comparison keeps the first of equally tall items and notes the
                    // others as ties: heights 30, 50, 50 choose rank 1 and tie rank 2. Heights are
                    // taken as listed, before any turning.
                    if (height > tallest) {
                        tallest = height;
                        bestRank = rank;
                        _tiedRanks.clear();
                    } else if (height == tallest) {
                        _tiedRanks.push_back(rank);
                    }
                }
            }
            if (bestRank >= 0)
                recordTies(bestRank, _tiedRanks);
        }

        // Every item left has a positive height, so some item was chosen.
        FOLVIO_ASSERT(bestRank >= 0, break);
        const QSizeF size = _remaining.sizeAt(bestRank);
        // The count before placing tells afterwards whether the item joined a shelf or started
        // one.
        const size_t shelves = _shelves.size();
        const std::optional<ShelfPlacement> placement = addItemToShelfWithPadding(size, bestShelf, request.padding);
        if (!placement)
            break;
        recordPlacement(bestRank, placement->rect, placement->flipped, request);
        if (_shelves.size() == shelves) {
            shelfChanged(size_t(bestShelf));
        } else {
            // A new shelf closed the one before it.
            if (shelves > 0)
                shelfChanged(shelves - 1);
            shelfChanged(shelves);
        }
    }

    // Roll paper has no height of its own, so the used height is the last shelf's lower edge, or 0
    // when nothing was placed.
    if (std::isinf(_binHeight)) {
        const QRectF last = _shelves.empty() ? QRectF() : _shelves.back().rect();
        return last.y() + last.height();
    }
    return _binHeight;
}

// The first shelf starts at 0 without padding. Below a shelf at 0 that is 50 high, padding 5 puts
// the next one at 55.
double MVXPackLayoutShelf::nextShelfTop(double verticalPadding) const
{
    if (_shelves.empty())
        return 0.0;
    const QRectF &last = _shelves.back().rect();
    return last.y() + last.height() + verticalPadding;
}

qsizetype MVXPackLayoutShelf::startNewShelfWithPadding(double height, double verticalPadding)
{
    _shelves.emplace_back(QRectF(0.0, nextShelfTop(verticalPadding), _binWidth, height));
    return qsizetype(_shelves.size()) - 1;
}

// Turns the item in three cases, else returns it unchanged. With a row 100 wide and 50 high,
// 120x40 is too wide and becomes 40x120, 40x20 can stand inside the row and becomes 20x40, and
// 20x60 would raise the row and becomes 60x20. Squares are never turned, and applying it again for
// an unchanged shelf turns nothing back.
QSizeF MVXPackLayoutShelf::rotateToShelfSize(const MVXShelf &shelf, const QSizeF &size) const
{
    if (!_mayBeFlipped)
        return size;
    const double w = size.width();
    const double h = size.height();
    const double rowWidth = shelf.rect().width();
    const double rowHeight = shelf.rect().height();
    const bool tooWideLyingFlat = w > h && w > rowWidth;
    const bool standsWithinRow = w > h && rowHeight > w;
    const bool liesFlatInsteadOfRaisingRow = h > w && h > rowHeight && rowWidth >= h;
    if (tooWideLyingFlat || standsWithinRow || liesFlatInsteadOfRaisingRow)
        return size.transposed();
    return size;
}

// Starting from infinity lets any finite score win the first comparison of the round.
void MVXPackLayoutShelf::resetScore()
{
    _bestScore = std::numeric_limits<double>::infinity();
}

// Upright items of one class share a cached choice, so after the first of them has won, the later
// ones report a tie. Flipped packing bypasses the cache and scores the item itself.
qsizetype MVXPackLayoutShelf::bestShelfForRank(qsizetype rank, MVXPackAlgorithmCode code, bool &tied)
{
    if (_mayBeFlipped)
        return bestShelfForItemUsingMethod(_remaining.sizeAt(rank), code, tied);
    const MVXShelfChoices::Choice &choice = _choices.choiceFor(_remaining.classAt(rank));
    // Has to be read before _bestScore is lowered below, or a winner would report a tie with
    // itself.
    tied = choice.shelf >= 0 && choice.score == _bestScore;
    if (choice.shelf < 0 || !(choice.score < _bestScore))
        return -1;
    _bestScore = choice.score;
    return choice.shelf;
}

void MVXPackLayoutShelf::shelfChanged(size_t index)
{
    if (!_mayBeFlipped)
        _choices.shelfChanged(_shelves, qsizetype(index), _remaining);
}

// Compares against _bestScore as left by the items before it, so an item gets a shelf only by
// beating them all. Of shelves that score alike, the upper one is kept.
qsizetype MVXPackLayoutShelf::bestShelfForItemUsingMethod(const QSizeF &itemSize, MVXPackAlgorithmCode code,
                                                           bool &tied)
{
    const quint64 heuristic = MVXPackAlgorithm::heuristicOf(code);
    qsizetype answer = -1;
    // The orientation carries over: each shelf starts from the one chosen
    // for the shelf before it.
    QSizeF size = itemSize;
    for (size_t i = 0; i < _shelves.size(); ++i) {
        const MVXShelf &shelf = _shelves[i];
        size = rotateToShelfSize(shelf, size);
        const std::optional<double> score =
            MVXShelfChoices::score(shelf, size, heuristic, _binWidth, _binHeight, _mayBeFlipped);
        if (!score)
            continue;
        if (*score < _bestScore) {
            answer = qsizetype(i);
            _bestScore = *score;
        } else if (*score == _bestScore) {
            tied = true;
        }
    }
    // A tie with this item's own better shelf is none.
    tied = tied && answer < 0;
    return answer;
}

// A negative `shelfIndex` asks for a new shelf. The answer is empty when the item fits neither
// way, and the caller then stops packing.
std::optional<MVXPackLayoutShelf::ShelfPlacement>
MVXPackLayoutShelf::addItemToShelfWithPadding(const QSizeF &itemSize, qsizetype shelfIndex, const QSizeF &padding)
{
    QSizeF size = itemSize;
    bool startedShelf = false;
    if (shelfIndex < 0) {
        // A portrait item that starts a row lies flat on it when it can.
        if (_mayBeFlipped && size.width() < size.height() && size.height() <= _binWidth)
            size.transpose();
        // Closed before the new row is added beneath it, since growing later would push it into
        // that row.
        if (!_shelves.empty())
            _shelves.back().setOpen(false);
        // Only the height is tested here: below a shelf ending at 50, with padding 5, an item 40
        // high needs a bin of at least 95. An endless roll always passes.
        if (_binHeight >= nextShelfTop(padding.height()) + size.height()) {
            shelfIndex = startNewShelfWithPadding(size.height(), padding.height());
            startedShelf = true;
        }
    }
    if (shelfIndex < 0)
        return std::nullopt;

    MVXShelf &shelf = _shelves[size_t(shelfIndex)];
    if (!shelf.canFitSizeMaxHeight(size, _binHeight, _mayBeFlipped)) {
        // A row that holds nothing must not count towards the height used on a roll.
        if (startedShelf)
            _shelves.pop_back();
        return std::nullopt;
    }
    size = rotateToShelfSize(shelf, size);
    // Read before the item is added, because adding changes the shelf.
    const QPointF origin = shelf.rect().topLeft();
    shelf.addSizeWithPadding(size, padding);
    // Comparing with the size asked for covers both places that may turn the item.
    const bool turned = size.width() != itemSize.width() || size.height() != itemSize.height();
    return ShelfPlacement{QRectF(origin, size), turned};
}
