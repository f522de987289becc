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

    const bool firstItemOnly = MVXPackAlgorithm::isFirstItemMode(request.code);
    while (!_remaining.empty()) {
        resetScore();
        qsizetype bestRank = -1;
        qsizetype bestShelf = -1;
        if (firstItemOnly) {
            bestRank = 0;
            bestShelf = bestShelfForItemUsingMethod(_remaining.sizeAt(0), request.code);
        } else {
            for (qsizetype rank = 0; rank < _remaining.size(); ++rank) {
                const qsizetype shelf = bestShelfForItemUsingMethod(_remaining.sizeAt(rank), request.code);
                if (shelf >= 0) {
                    bestRank = rank;
                    bestShelf = shelf;
                }
            }
            if (bestRank < 0) {
                // No shelf takes any item: the tallest starts a new one.
                double tallest = 0.0;
                for (qsizetype rank = 0; rank < _remaining.size(); ++rank) {
                    const double height = _remaining.sizeAt(rank).height();
                    if (height > tallest) {
                        tallest = height;
                        bestRank = rank;
                    }
                }
            }
        }

        // Every item left has a positive height, so some item was chosen.
        FOLVIO_ASSERT(bestRank >= 0, break);
        const QSizeF size = _remaining.sizeAt(bestRank);
        const std::optional<ShelfPlacement> placement = addItemToShelfWithPadding(size, bestShelf, request.padding);
        if (!placement)
            break;
        recordPlacement(bestRank, placement->rect, placement->flipped, request);
    }

    if (std::isinf(_binHeight)) {
        const QRectF last = _shelves.empty() ? QRectF() : _shelves.back().rect();
        return last.y() + last.height();
    }
    return _binHeight;
}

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

void MVXPackLayoutShelf::resetScore()
{
    _bestScore = std::numeric_limits<double>::infinity();
}

qsizetype MVXPackLayoutShelf::bestShelfForItemUsingMethod(const QSizeF &itemSize, MVXPackAlgorithmCode code)
{
    using namespace MVXPackAlgorithm;
    const quint64 heuristic = heuristicOf(code);
    qsizetype answer = -1;
    // The orientation carries over: each shelf starts from the one chosen
    // for the shelf before it.
    QSizeF size = itemSize;
    for (size_t i = 0; i < _shelves.size(); ++i) {
        const MVXShelf &shelf = _shelves[i];
        size = rotateToShelfSize(shelf, size);
        if (!shelf.canFitSizeMaxHeight(size, _binHeight, _mayBeFlipped))
            continue;
        const double w = size.width();
        const double h = size.height();
        double score = 0.0;
        if (heuristic == BestAreaFit)
            score = _binWidth * shelf.shelfHeightForHeight(h) - (shelf.occupancy() + w * h);
        else if (heuristic == ShelfBestHeightFit)
            score = shelf.shelfHeightForHeight(h) - h;
        else
            score = _binWidth - (shelf.rect().x() + w);
        if (score < _bestScore) {
            answer = qsizetype(i);
            _bestScore = score;
        }
    }
    return answer;
}

std::optional<MVXPackLayoutShelf::ShelfPlacement>
MVXPackLayoutShelf::addItemToShelfWithPadding(const QSizeF &itemSize, qsizetype shelfIndex, const QSizeF &padding)
{
    QSizeF size = itemSize;
    bool startedShelf = false;
    if (shelfIndex < 0) {
        // A portrait item that starts a row lies flat on it when it can.
        if (_mayBeFlipped && size.width() < size.height() && size.height() <= _binWidth)
            size.transpose();
        if (!_shelves.empty())
            _shelves.back().setOpen(false);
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
    const QPointF origin = shelf.rect().topLeft();
    shelf.addSizeWithPadding(size, padding);
    const bool turned = size.width() != itemSize.width() || size.height() != itemSize.height();
    return ShelfPlacement{QRectF(origin, size), turned};
}
