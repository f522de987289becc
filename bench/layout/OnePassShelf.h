#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QSizeF>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The reference of the packing benchmarks: one pass of shelf packing (next
// fit, decreasing height), the simplest packing that is still any good.
// Items are sorted once by height, tallest first, and laid left to right
// into shelves, upright; a shelf that is full closes, a page that is full
// too closes. No trials, no free lists: its time is the floor a packer is
// measured against, its pages what a packer should beat.
namespace OnePassShelf {

struct Outcome
{
    int pages = 0;
    double lastPageHeight = 0; // down to the lowest shelf (the length used on a roll)
    double placedArea = 0;
};

// `items` (sizes in points) on bins of `bin` (an infinite height: one roll),
// `padding` between items across and down. Items larger than the bin are left out.
inline Outcome pack(const QList<QSizeF> &items, const QSizeF &bin, QSizeF padding)
{
    std::vector<QSizeF> sorted;
    sorted.reserve(size_t(items.size()));
    for (const QSizeF &size : items)
        if (size.width() <= bin.width() && size.height() <= bin.height())
            sorted.push_back(size);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QSizeF &a, const QSizeF &b) { return a.height() > b.height(); });
    Outcome outcome;
    double x = 0, shelfTop = 0, shelfHeight = 0;
    bool open = false;
    for (const QSizeF &size : sorted) {
        if (open && x + size.width() > bin.width()) {
            shelfTop += shelfHeight + padding.height();
            x = 0;
            shelfHeight = 0;
        }
        if (!open || shelfTop + size.height() > bin.height()) {
            ++outcome.pages;
            open = true;
            x = 0;
            shelfTop = 0;
            shelfHeight = 0;
        }
        x += size.width() + padding.width();
        shelfHeight = std::max(shelfHeight, size.height());
        outcome.lastPageHeight = shelfTop + shelfHeight;
        outcome.placedArea += size.width() * size.height();
    }
    return outcome;
}

// pack() timed: rounds of it for a tenth of a second at least; the outcome
// and the seconds a round takes.
struct Timed
{
    Outcome outcome;
    double seconds = 0;
};

inline Timed timed(const QList<QSizeF> &items, const QSizeF &bin, QSizeF padding)
{
    Timed result;
    int rounds = 0;
    QElapsedTimer timer;
    timer.start();
    do {
        result.outcome = pack(items, bin, padding);
        benchmark::DoNotOptimize(result.outcome);
        ++rounds;
    } while (timer.nsecsElapsed() < 100'000'000);
    result.seconds = double(timer.nsecsElapsed()) / 1e9 / rounds;
    return result;
}

} // namespace OnePassShelf
