#include "MVXPackLayoutAlgorithm.h"

#include "layout/packing/heuristics/MVXPackHeuristics.h"
#include "layout/packing/MVXPackLayoutGuillotine.h"
#include "layout/packing/MVXPackLayoutMaxRects.h"
#include "layout/packing/MVXPackLayoutShelf.h"

#include "platform/Assert.h"

#include <algorithm>
#include <bit>
#include <cmath>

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
    _occupancyRate = 0.0;
    // Checked before anything changes, so that a bad code leaves no half-packed list behind.
    FOLVIO_CHECK(acceptsAlgorithm(code), MVXPackAlgorithm::unexpectedAlgorithmMessage(code).constData(),
                 return QList<MVXBinItem>());

    const MVXEdgeInsets &margins = layout.margins;
    const QSizeF binSize(pageSize.width() - (margins.left + margins.right),
                         pageSize.height() - (margins.top + margins.bottom));
    if (!(binSize.width() > 0.0) || !(binSize.height() > 0.0))
        return std::nullopt;

    PackRequest request;
    request.code = code;
    request.binSize = binSize;
    request.padding = QSizeF(double(layout.horizontalPaddingValue), double(layout.verticalPaddingValue));
    request.offset = QPointF(margins.left, margins.top);
    request.mayBeFlipped = mayBeFlipped;

    _freeRectangles.assign(1, QRectF(QPointF(0.0, 0.0), binSize));
    _coveredArea = 0.0;
    _placed.clear();
    prepareCandidates(items, MVXPackAlgorithm::isFirstItemMode(code));

    const double usedHeight = packBin(items, request);
    // An empty roll uses no height at all: nothing covered of nothing is 0, not 0/0.
    const double binArea = binSize.width() * usedHeight;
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
    while (!_candidates.empty()) {
        heuristics->resetScore();
        beginPick();
        qsizetype bestPosition = -1;
        qsizetype bestNode = -1;
        bool bestTurned = false;
        const size_t competitors = firstItemOnly ? 1 : _candidates.size();
        for (size_t position = 0; position < competitors; ++position) {
            const qsizetype index = _candidates[position];
            if (!isFirstOfItsSizeInPick(index))
                continue;
            bool turned = false;
            const qsizetype node = heuristics->bestNodeForItemFromListFlipped(
                items.at(index).rect().size(), _freeRectangles, request.mayBeFlipped ? &turned : nullptr);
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
        splitFreeRectWithNodeAndPaddingUsingMethod(bestNode, placed, request.padding, request.code);
        _candidates.erase(_candidates.begin() + bestPosition);
    }
    return request.binSize.height();
}

void MVXPackLayoutAlgorithm::splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype, const QRectF &, const QSizeF &,
                                                                        MVXPackAlgorithmCode)
{
}

void MVXPackLayoutAlgorithm::recordPlacement(MVXBinItem &item, qsizetype index, const QRectF &placed,
                                             const PackRequest &request)
{
    item.setRect(placed.translated(request.offset));
    _coveredArea += placed.width() * placed.height();
    _placed.push_back(index);
}

void MVXPackLayoutAlgorithm::prepareCandidates(const QList<MVXBinItem> &items, bool firstItemOnly)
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

    // Number the distinct sizes with an open-addressing table over the exact
    // values of (width, height): linear in the number of items. Slots carry
    // the call that filled them, so the table is never cleared and, once
    // grown, never allocates. Not needed when only the first item competes.
    _sizeClass.resize(size_t(items.size()));
    qint32 classes = 0;
    if (!firstItemOnly) {
        const size_t capacity = std::bit_ceil(std::max<size_t>(16, 2 * _candidates.size()));
        if (_sizeSlots.size() < capacity || ++_slotGeneration == 0) {
            _sizeSlots.assign(std::max(capacity, _sizeSlots.size()), SizeSlot());
            _slotGeneration = 1;
        }
        const size_t mask = _sizeSlots.size() - 1;
        const int shift = 64 - std::countr_zero(_sizeSlots.size());
        for (const qsizetype index : _candidates) {
            const QRectF &rect = items.at(index).rect();
            const double w = rect.width();
            const double h = rect.height();
            // Sizes are positive here, so equal values have equal bits. Whole
            // numbers end in zero bits: the slot comes from the high bits of
            // the mixed product.
            const quint64 mixed = std::bit_cast<quint64>(w) ^ std::rotl(std::bit_cast<quint64>(h), 29);
            size_t slot = size_t((mixed * 0x9E3779B97F4A7C15ull) >> shift);
            while (_sizeSlots[slot].generation == _slotGeneration
                   && !(_sizeSlots[slot].width == w && _sizeSlots[slot].height == h))
                slot = (slot + 1) & mask;
            if (_sizeSlots[slot].generation != _slotGeneration)
                _sizeSlots[slot] = SizeSlot{w, h, _slotGeneration, classes++};
            _sizeClass[size_t(index)] = _sizeSlots[slot].sizeClass;
        }
    } else {
        for (const qsizetype index : _candidates)
            _sizeClass[size_t(index)] = 0;
    }
    _classPick.assign(size_t(std::max<qint32>(classes, 1)), 0);
    _pick = 0;
}

QList<MVXBinItem> MVXPackLayoutAlgorithm::takePlacedItems(QList<MVXBinItem> &items)
{
    QList<MVXBinItem> placed;
    if (_placed.empty())
        return placed;
    placed.reserve(qsizetype(_placed.size()));
    MVXBinItem *const data = items.data();
    const size_t count = size_t(items.size());
    _taken.assign(count, false);
    for (const qsizetype index : _placed) {
        placed.append(std::move(data[index]));
        _taken[size_t(index)] = true;
    }
    // Close the gaps, keeping the order of what is left; nothing before the
    // first placed item moves.
    size_t kept = size_t(*std::min_element(_placed.begin(), _placed.end()));
    for (size_t i = kept + 1; i < count; ++i) {
        if (!_taken[i])
            data[kept++] = std::move(data[i]);
    }
    items.resize(qsizetype(kept));
    return placed;
}
