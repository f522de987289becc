/*
 * Keeps, for every size class, the shelf with the lowest score, and repairs these choices each
 * time one shelf changes. reset must come first, then shelfChanged after each new or altered
 * shelf, since it rescores only the shelf it is told about. A full scan through bestOf happens
 * only when a class's chosen shelf got worse or no longer fits.
 */
#include "MVXShelfChoices.h"

#include "layout/packing/MVXPackAlgorithmCode.h"

#include <algorithm>

std::optional<double> MVXShelfChoices::score(const MVXShelf &shelf, const QSizeF &size, quint64 heuristic,
                                             double binWidth, double binHeight, bool mayBeFlipped)
{
    using namespace MVXPackAlgorithm;
    if (!shelf.canFitSizeMaxHeight(size, binHeight, mayBeFlipped))
        return std::nullopt;
    const double w = size.width();
    const double h = size.height();
    // The shelf's area across the whole bin width, less what is taken: in a bin 100 wide, a shelf
    // 20 high with occupancy 600 scores 2000 - 800 = 1200 for a 10 × 20 item.
    if (heuristic == BestAreaFit)
        return binWidth * shelf.shelfHeightForHeight(h) - (shelf.occupancy() + w * h);
    if (heuristic == ShelfBestHeightFit)
        return shelf.shelfHeightForHeight(h) - h;
    // Any other heuristic is scored by the width left to the right of the item.
    return binWidth - (shelf.rect().x() + w);
}

void MVXShelfChoices::reset(qsizetype classes, quint64 heuristic, double binWidth, double binHeight)
{
    _heuristic = heuristic;
    _binWidth = binWidth;
    _binHeight = binHeight;
    _choices.assign(size_t(classes), Choice());
    _live.clear();
    _seen = 0;
}

MVXShelfChoices::Choice MVXShelfChoices::bestOf(const std::vector<MVXShelf> &shelves, const QSizeF &size) const
{
    Choice best;
    for (const qsizetype i : _live) {
        const std::optional<double> s = score(shelves[size_t(i)], size, _heuristic, _binWidth, _binHeight, false);
        // Strictly lower, over ascending indices, so the first of equally good shelves wins.
        if (s && (best.shelf < 0 || *s < best.score))
            best = Choice{*s, i};
    }
    return best;
}

void MVXShelfChoices::shelfChanged(const std::vector<MVXShelf> &shelves, qsizetype index,
                                   const MVXSizeQueue &remaining)
{
    // New shelves join before any scoring, because bestOf looks only at `_live`; appending them by
    // index keeps it sorted.
    while (_seen < shelves.size())
        _live.push_back(qsizetype(_seen++));
    const MVXShelf &shelf = shelves[size_t(index)];
    bool fitsSome = false;
    for (qsizetype rank = 0; rank < remaining.size(); ++rank) {
        Choice &choice = _choices[size_t(remaining.classAt(rank))];
        const std::optional<double> s = score(shelf, remaining.sizeAt(rank), _heuristic, _binWidth, _binHeight, false);
        fitsSome = fitsSome || s.has_value();
        if (choice.shelf == index) {
            // The chosen shelf stays chosen while it scores no worse;
            // otherwise another may now be first.
            if (s && *s <= choice.score)
                choice.score = *s;
            else
                choice = bestOf(shelves, remaining.sizeAt(rank));
        } else if (s && (choice.shelf < 0 || *s < choice.score || (*s == choice.score && index < choice.shelf))) {
            // A change can also improve a shelf, as more occupancy lowers the area score, so
            // shelves not chosen so far compete again.
            choice = Choice{*s, index};
        }
    }
    // A shelf only loses room and the items left only grow fewer: a shelf
    // that fits none of them never will.
    if (!fitsSome) {
        // The shelf may have been dropped by an earlier call, in which case the search lands on a
        // later one or the end.
        const auto dead = std::lower_bound(_live.begin(), _live.end(), index);
        if (dead != _live.end() && *dead == index)
            _live.erase(dead);
    }
}
