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

double MVXPackLayoutShelf::packBin(QList<MVXBinItem> &items, const PackRequest &request)
{
    _binWidth = request.binSize.width();
    _binHeight = request.binSize.height();
    _mayBeFlipped = request.mayBeFlipped;
    _shelves.clear();

    // Largest area first; equal areas keep the caller's order.
    _byArea.clear();
    for (const qsizetype index : _candidates) {
        const QRectF &rect = items.at(index).rect();
        _byArea.emplace_back(rect.width() * rect.height(), index);
    }
    std::stable_sort(_byArea.begin(), _byArea.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < _byArea.size(); ++i)
        _candidates[i] = _byArea[i].second;

    const bool firstItemOnly = MVXPackAlgorithm::isFirstItemMode(request.code);
    while (!_candidates.empty()) {
        resetScore();
        beginPick();
        qsizetype bestPosition = -1;
        qsizetype bestShelf = -1;
        if (firstItemOnly) {
            bestPosition = 0;
            bestShelf = bestShelfForItemUsingMethod(items.at(_candidates.front()).rect().size(), request.code);
        } else {
            for (size_t position = 0; position < _candidates.size(); ++position) {
                const qsizetype index = _candidates[position];
                if (!isFirstOfItsSizeInPick(index))
                    continue;
                const qsizetype shelf = bestShelfForItemUsingMethod(items.at(index).rect().size(), request.code);
                if (shelf >= 0) {
                    bestPosition = qsizetype(position);
                    bestShelf = shelf;
                }
            }
            if (bestPosition < 0) {
                // No shelf takes any item: the tallest starts a new one.
                double tallest = 0.0;
                for (size_t position = 0; position < _candidates.size(); ++position) {
                    const double height = items.at(_candidates[position]).rect().height();
                    if (height > tallest) {
                        tallest = height;
                        bestPosition = qsizetype(position);
                    }
                }
            }
        }

        // Every candidate has a positive height, so some item was chosen.
        FOLVIO_ASSERT(bestPosition >= 0, break);
        const qsizetype index = _candidates[size_t(bestPosition)];
        const std::optional<Placement> placement =
            addItemToShelfWithPadding(items.at(index).rect().size(), bestShelf, request.padding);
        if (!placement)
            break;
        MVXBinItem &item = items[index];
        item.setFlipped(placement->flipped);
        recordPlacement(item, index, placement->rect, request);
        _candidates.erase(_candidates.begin() + bestPosition);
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

std::optional<MVXPackLayoutShelf::Placement>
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
    return Placement{QRectF(origin, size), turned};
}
