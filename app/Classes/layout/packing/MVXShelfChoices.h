#pragma once

#include "layout/packing/MVXShelf.h"
#include "layout/packing/MVXSizeQueue.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// The Shelf packer's choice of a shelf for every size class still to place:
// the first shelf with the lowest score under the code's heuristic, kept up
// to date as shelves change, so that choosing costs one look per class rather
// than a pass over every shelf (on roll paper there are thousands of them).
// For upright items only: a turned item's orientation carries over from one
// shelf to the next, so the packer scans the shelves for it.
class MVXShelfChoices
{
public:
    // How well `size` fits `shelf` under `heuristic` in a bin of `binWidth` ×
    // `binHeight`; lower is better. Nothing when it does not fit.
    static std::optional<double> score(const MVXShelf &shelf, const QSizeF &size, quint64 heuristic,
                                       double binWidth, double binHeight, bool mayBeFlipped);

    // No shelves yet, `classes` size classes.
    void reset(qsizetype classes, quint64 heuristic, double binWidth, double binHeight);
    // Shelf `index` of `shelves` is new, or changed (took an item, closed);
    // the choices of the classes in `remaining` follow.
    void shelfChanged(const std::vector<MVXShelf> &shelves, qsizetype index, const MVXSizeQueue &remaining);

    struct Choice
    {
        double score = 0.0;
        qsizetype shelf = -1; // -1: no shelf fits
    };
    const Choice &choiceFor(qsizetype sizeClass) const { return _choices[size_t(sizeClass)]; }

private:
    Choice bestOf(const std::vector<MVXShelf> &shelves, const QSizeF &size) const;

    quint64 _heuristic = 0;
    double _binWidth = 0.0;
    double _binHeight = 0.0;
    std::vector<Choice> _choices; // per size class
    std::vector<qsizetype> _live; // the shelves that may still fit an item left, ascending
    size_t _seen = 0;             // shelves known so far
};
