/*
 * Chooses the packing rule for an algorithm code and holds the search and score keeping that rules
 * share. One pick starts with resetScore(), then runs bestNodeForItemFromListFlipped() for each
 * candidate item; that asks the rule's doesItemFitBetterInRectangle() about every placement that
 * fits. The best score outlives a single search, so a later item wins only by beating the earlier
 * ones.
 */
#include "MVXPackHeuristics.h"

#include "layout/packing/heuristics/MVXPackerBestAreaFit.h"
#include "layout/packing/heuristics/MVXPackerBestLongSide.h"
#include "layout/packing/heuristics/MVXPackerBestShortSide.h"
#include "layout/packing/heuristics/MVXPackerBottomLeft.h"
#include "layout/packing/heuristics/MVXPackerContactPoint.h"
#include "layout/packing/heuristics/MVXPackerShelfBestAreaFit.h"
#include "layout/packing/heuristics/MVXPackerShelfBestHeightFit.h"
#include "layout/packing/heuristics/MVXPackerShelfBestWidthFit.h"

std::unique_ptr<MVXPackHeuristics> MVXPackHeuristics::packerForAlgorithmAndBinSize(MVXPackAlgorithmCode code,
                                                                                   const QSizeF &binSize)
{
    using namespace MVXPackAlgorithm;
    switch (heuristicOf(code)) {
    case BestShortSide:
        return std::make_unique<MVXPackerBestShortSide>(binSize);
    case BestLongSide:
        return std::make_unique<MVXPackerBestLongSide>(binSize);
    case BestAreaFit:
        // Only best area fit looks at the family; the other heuristic values name one rule each,
        // whatever the family.
        if (familyOf(code) == Shelf)
            return std::make_unique<MVXPackerShelfBestAreaFit>(binSize);
        return std::make_unique<MVXPackerBestAreaFit>(binSize);
    case BottomLeft:
        return std::make_unique<MVXPackerBottomLeft>(binSize);
    case ContactPoint:
        return std::make_unique<MVXPackerContactPoint>(binSize);
    case ShelfBestHeightFit:
        return std::make_unique<MVXPackerShelfBestHeightFit>(binSize);
    case ShelfBestWidthFit:
        return std::make_unique<MVXPackerShelfBestWidthFit>(binSize);
    default:
        return nullptr;
    }
}

qsizetype MVXPackHeuristics::bestNodeForItemFromListFlipped(const QSizeF &size,
                                                            std::span<const QRectF> freeList, bool *flipped)
{
    const double w = size.width();
    const double h = size.height();
    const QSizeF turned(h, w);
    // When this stays -1, *flipped is not written, so callers must check the index first.
    qsizetype best = -1;
    for (qsizetype i = 0; i < qsizetype(freeList.size()); ++i) {
        const QRectF &free = freeList[i];
        if (free.width() >= w && free.height() >= h && doesItemFitBetterInRectangle(size, free)) {
            best = i;
            if (flipped)
                *flipped = false;
        }
        // The turned item is scored second and needs a strictly better score, so upright wins a
        // tie. An item of 30 x 20 fits a free rectangle of 25 x 40 only here, as 20 x 30.
        if (flipped && free.height() >= w && free.width() >= h
            && doesItemFitBetterInRectangle(turned, free)) {
            best = i;
            *flipped = true;
        }
    }
    return best;
}

void MVXPackHeuristics::resetScore()
{
    _score1 = std::numeric_limits<double>::infinity();
    _score2 = std::numeric_limits<double>::infinity();
}

bool MVXPackHeuristics::lowersScore(double candidate)
{
    // Negated so that a NaN score is refused too; it is no tie either.
    if (!(candidate < _score1)) {
        _tied = _tied || candidate == _score1;
        return false;
    }
    _score1 = candidate;
    return true;
}

bool MVXPackHeuristics::lowersScores(double primary, double secondary)
{
    // The second score also decides between infinite primaries: in a free rectangle of infinite
    // height, (infinity, 70) beats the initial (infinity, infinity).
    if (primary < _score1 || (primary == _score1 && secondary < _score2)) {
        _score1 = primary;
        _score2 = secondary;
        return true;
    }
    // A tie stays recorded even when a better candidate wins later, until clearTie().
    _tied = _tied || (primary == _score1 && secondary == _score2);
    return false;
}
