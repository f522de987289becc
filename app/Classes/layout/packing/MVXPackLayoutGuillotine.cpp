#include "MVXPackLayoutGuillotine.h"

#include "platform/Assert.h"

#include <algorithm>
#include <optional>

namespace {

// Whether the rest of `freeRect` is cut horizontally (the piece below the
// item gets the full width). (paddedWidth, paddedHeight) is the item with
// its padding, leftoverWidth and leftoverHeight what remains beside and below.
bool cutsHorizontally(MVXGuillotineSplitRule rule, const QRectF &freeRect, double paddedWidth, double paddedHeight,
                      double leftoverWidth, double leftoverHeight)
{
    switch (rule) {
    case MVXGuillotineSplitRule::ShorterLeftoverAxis:
        return leftoverWidth <= leftoverHeight;
    case MVXGuillotineSplitRule::LongerLeftoverAxis:
        return leftoverWidth > leftoverHeight;
    case MVXGuillotineSplitRule::MinimizeArea:
        return paddedWidth * leftoverHeight > paddedHeight * leftoverWidth;
    case MVXGuillotineSplitRule::MaximizeArea:
        return paddedWidth * leftoverHeight <= paddedHeight * leftoverWidth;
    case MVXGuillotineSplitRule::ShorterAxis:
        return freeRect.width() <= freeRect.height();
    case MVXGuillotineSplitRule::LongerAxis:
        return freeRect.width() > freeRect.height();
    }
    return false;
}

// `a` grown by `b` when they share a whole edge, else nothing. Exact
// comparisons: QRectF's own == compares fuzzily. A join that rounding would
// leave unchanged is no join.
std::optional<QRectF> joined(const QRectF &a, const QRectF &b)
{
    QRectF grown = a;
    if (a.width() == b.width() && a.x() == b.x()) {
        if (a.y() == b.y() + b.height())
            grown = QRectF(a.x(), a.y() - b.height(), a.width(), a.height() + b.height());
        else if (a.y() + a.height() == b.y())
            grown = QRectF(a.x(), a.y(), a.width(), a.height() + b.height());
    } else if (a.height() == b.height() && a.y() == b.y()) {
        if (a.x() == b.x() + b.width())
            grown = QRectF(a.x() - b.width(), a.y(), a.width() + b.width(), a.height());
        else if (a.x() + a.width() == b.x())
            grown = QRectF(a.x(), a.y(), a.width() + b.width(), a.height());
    }
    if (grown.x() == a.x() && grown.y() == a.y() && grown.width() == a.width() && grown.height() == a.height())
        return std::nullopt;
    return grown;
}

} // namespace

bool MVXPackLayoutGuillotine::acceptsAlgorithm(MVXPackAlgorithmCode code) const
{
    return MVXPackLayoutAlgorithm::acceptsAlgorithm(code)
        && isGuillotineSplitRule(MVXPackAlgorithm::splitRuleOf(code));
}

void MVXPackLayoutGuillotine::splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                                         const QSizeF &padding,
                                                                         MVXPackAlgorithmCode code)
{
    const quint64 rule = MVXPackAlgorithm::splitRuleOf(code);
    FOLVIO_ASSERT(isGuillotineSplitRule(rule), return);

    const QRectF freeRect = _freeRectangles[size_t(freeIndex)];
    const double w = placed.width();
    const double h = placed.height();
    const double paddedWidth = w + padding.width();
    const double paddedHeight = h + padding.height();
    const double leftoverWidth = freeRect.width() - paddedWidth;
    const double leftoverHeight = freeRect.height() - paddedHeight;
    const bool horizontal = cutsHorizontally(MVXGuillotineSplitRule(rule), freeRect, paddedWidth, paddedHeight,
                                             leftoverWidth, leftoverHeight);

    const QRectF bottom(freeRect.x(), freeRect.y() + paddedHeight, horizontal ? freeRect.width() : w,
                        freeRect.height() - paddedHeight);
    const QRectF right(freeRect.x() + paddedWidth, freeRect.y(), freeRect.width() - paddedWidth,
                       horizontal ? h : freeRect.height());
    if (_mayJoin.size() != _freeRectangles.size())
        _mayJoin.assign(_freeRectangles.size(), true);
    for (const QRectF &piece : {bottom, right}) {
        if (piece.width() > 0.0 && piece.height() > 0.0) {
            _freeRectangles.push_back(piece);
            _mayJoin.push_back(true);
        }
    }
    _freeRectangles.erase(_freeRectangles.begin() + freeIndex);
    _mayJoin.erase(_mayJoin.begin() + freeIndex);
    // Joinable pairs can only involve the new pieces or rectangles that grew
    // in the last pass.
    mergeMarked();
}

void MVXPackLayoutGuillotine::mergeFreeList()
{
    _mayJoin.assign(_freeRectangles.size(), true);
    mergeMarked();
}

void MVXPackLayoutGuillotine::mergeMarked()
{
    std::vector<QRectF> &list = _freeRectangles;
    const size_t count = list.size();
    // A rectangle joins a later one only when one of the two is marked.
    _joinsLater.assign(count, false);
    for (size_t marked = 0; marked < count; ++marked) {
        if (!_mayJoin[marked])
            continue;
        for (size_t other = 0; other < count; ++other) {
            const size_t first = std::min(marked, other);
            const size_t later = std::max(marked, other);
            if (first != later && !_joinsLater[first] && joined(list[first], list[later]))
                _joinsLater[first] = true;
        }
    }

    // The pass itself, for the rectangles found: a rectangle changes only
    // while it takes in later ones, so what a later rectangle can join is
    // still what it was at the start of the pass.
    std::fill(_mayJoin.begin(), _mayJoin.end(), false);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (!_joinsLater[i])
            continue;
        for (size_t j = i + 1; j < list.size(); ++j) {
            const std::optional<QRectF> grown = joined(list[i], list[j]);
            if (!grown)
                continue;
            list[i] = *grown;
            _mayJoin[i] = true;
            list.erase(list.begin() + qsizetype(j));
            _mayJoin.erase(_mayJoin.begin() + qsizetype(j));
            _joinsLater.erase(_joinsLater.begin() + qsizetype(j));
            --j;
        }
    }
}
