#pragma once

#include "layout/packing/MVXBinItem.h"
#include "layout/packing/MVXPackAlgorithmCode.h"
#include "layout/packing/MVXPackLayoutAlgorithm.h"

#include <QList>
#include <QSizeF>

// How the layouts that pack their cells (pack, nested, best-fit, best-cut)
// choose a packing code for a page and lay a list of items out over pages.
//
// For every page each code of a list packs all items still unplaced, page
// after page (a trial); the code whose trial needs the fewest pages wins, a
// fuller first page breaking ties between equal page counts, and the earlier
// code of the list breaking exact ties. Only the winner's first page places
// the real items.
//
// Trials never touch the items: they count what is left per distinct size
// (only sizes matter to a packer), and every page a code packs from a given
// rest is packed once per layout (MVXPackTrialMemo), so that the trials for a
// page mostly follow the trials of the page before. A trial stops as soon as
// it can no longer beat the best score known, which changes no result: a
// trial that stops early scores worse than the winner.
//
// Pure: nothing of the model is read or written here. Calls come from the GUI
// thread, one at a time per object.
class MVXPackTrials
{
public:
    using Spacing = MVXPackLayoutAlgorithm::LayoutSpacing;

    // `spacing`: the layout's margins (the bin is the page less them) and
    // paddings; `mayBeFlipped`: whether the packers may turn items by 90°.
    MVXPackTrials(const Spacing &spacing, bool mayBeFlipped);

    // Packs one page of `pageSize` (points; infinite height: roll paper) with
    // `code` and answers the placed items, which leave `items`; their rects
    // are their places on the page. Empty for a code of an unknown family and
    // for a page without room.
    QList<MVXBinItem> binForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                      QList<MVXBinItem> &items) const;
    // The score of a trial of `code` over copies of `items`: pages + (1 −
    // the covered share of the first page). +infinity when some page of the
    // trial receives nothing, or for a code of an unknown family (a
    // programming error, logged as "unexpected algorithm type").
    double scoreForAlgorithm(MVXPackAlgorithmCode code, const QSizeF &pageSize, const QList<MVXBinItem> &items) const;
    // The code of `codes` with the lowest score (the first of equal scores);
    // 0 when no code packs all items.
    MVXPackAlgorithmCode checkAlgorithms(const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize,
                                         const QList<MVXBinItem> &items) const;

    // Whether `item` fits an empty page of `pageSize` (turned, when allowed).
    // Items without a positive, finite size fit nowhere.
    bool fitsEmptyPage(const MVXBinItem &item, const QSizeF &pageSize) const;
    // `item` scaled down, aspect kept, to the largest size that fits an empty
    // page (turned when allowed and that is larger), placed at the bin's top
    // left corner on the page. An item without a positive, finite size keeps
    // its size.
    MVXBinItem scaledToEmptyPage(const MVXBinItem &item, const QSizeF &pageSize) const;

    // Lays out all of `items`, page after page: each page is packed with the
    // code of `codesForPage` that wins the trials over the items still
    // unplaced. Items that fit no page take no part in the trials; each of
    // them follows, in list order, on a page of its own, scaled down to the
    // page (scaledToEmptyPage). So every item is on exactly one page. Answers
    // the pages, each with its items in placement order, rects on the page.
    QList<QList<MVXBinItem>> layOut(const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize,
                                    QList<MVXBinItem> items) const;

    // Packing calls made by all objects of this class since the process
    // started, trials included; for benchmarks and logs. Any thread.
    static quint64 packerCalls();

private:
    Spacing _spacing;
    bool _mayBeFlipped = false;
};
