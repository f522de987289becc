#include "MVXShelfChoices.h"

#include "layout/packing/MVXPackAlgorithmCode.h"

std::optional<double> MVXShelfChoices::score(const MVXShelf &shelf, const QSizeF &size, quint64 heuristic,
                                             double binWidth, double binHeight, bool mayBeFlipped)
{
    using namespace MVXPackAlgorithm;
    if (!shelf.canFitSizeMaxHeight(size, binHeight, mayBeFlipped))
        return std::nullopt;
    const double w = size.width();
    const double h = size.height();
    if (heuristic == BestAreaFit)
        return binWidth * shelf.shelfHeightForHeight(h) - (shelf.occupancy() + w * h);
    if (heuristic == ShelfBestHeightFit)
        return shelf.shelfHeightForHeight(h) - h;
    return binWidth - (shelf.rect().x() + w);
}

void MVXShelfChoices::reset(qsizetype classes, quint64 heuristic, double binWidth, double binHeight)
{
    _heuristic = heuristic;
    _binWidth = binWidth;
    _binHeight = binHeight;
    _choices.assign(size_t(classes), Choice());
}

MVXShelfChoices::Choice MVXShelfChoices::bestOf(const std::vector<MVXShelf> &shelves, const QSizeF &size) const
{
    Choice best;
    for (size_t i = 0; i < shelves.size(); ++i) {
        const std::optional<double> s = score(shelves[i], size, _heuristic, _binWidth, _binHeight, false);
        if (s && (best.shelf < 0 || *s < best.score))
            best = Choice{*s, qsizetype(i)};
    }
    return best;
}

void MVXShelfChoices::shelfChanged(const std::vector<MVXShelf> &shelves, qsizetype index,
                                   const MVXSizeQueue &remaining)
{
    const MVXShelf &shelf = shelves[size_t(index)];
    for (qsizetype rank = 0; rank < remaining.size(); ++rank) {
        Choice &choice = _choices[size_t(remaining.classAt(rank))];
        const std::optional<double> s = score(shelf, remaining.sizeAt(rank), _heuristic, _binWidth, _binHeight, false);
        if (choice.shelf == index) {
            // The chosen shelf stays chosen while it scores no worse;
            // otherwise another may now be first.
            if (s && *s <= choice.score)
                choice.score = *s;
            else
                choice = bestOf(shelves, remaining.sizeAt(rank));
        } else if (s && (choice.shelf < 0 || *s < choice.score || (*s == choice.score && index < choice.shelf))) {
            choice = Choice{*s, index};
        }
    }
}
