#include "MVXPackLayoutGuillotine.h"

#include "platform/Assert.h"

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
    for (const QRectF &piece : {bottom, right}) {
        if (piece.width() > 0.0 && piece.height() > 0.0)
            _freeRectangles.push_back(piece);
    }
    _freeRectangles.erase(_freeRectangles.begin() + freeIndex);
    mergeFreeList();
}

void MVXPackLayoutGuillotine::mergeFreeList()
{
    std::vector<QRectF> &list = _freeRectangles;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            const QRectF a = list[i];
            const QRectF &b = list[j];
            QRectF joined = a;
            if (a.width() == b.width() && a.x() == b.x()) {
                if (a.y() == b.y() + b.height())
                    joined = QRectF(a.x(), a.y() - b.height(), a.width(), a.height() + b.height());
                else if (a.y() + a.height() == b.y())
                    joined = QRectF(a.x(), a.y(), a.width(), a.height() + b.height());
            } else if (a.height() == b.height() && a.y() == b.y()) {
                if (a.x() == b.x() + b.width())
                    joined = QRectF(a.x() - b.width(), a.y(), a.width() + b.width(), a.height());
                else if (a.x() + a.width() == b.x())
                    joined = QRectF(a.x(), a.y(), a.width() + b.width(), a.height());
            }
            // Exact: QRectF's own == compares fuzzily.
            if (joined.x() != a.x() || joined.y() != a.y() || joined.width() != a.width()
                || joined.height() != a.height()) {
                list[i] = joined;
                list.erase(list.begin() + qsizetype(j));
                --j;
            }
        }
    }
}
