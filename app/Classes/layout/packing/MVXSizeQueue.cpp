#include "MVXSizeQueue.h"

#include <algorithm>

void MVXSizeQueue::reset(const MVXSizeClasses &classes, std::span<qint32> taken, Order order)
{
    _classes = &classes;
    _taken = taken;
    _order = order;
    _entries.clear();
    const auto add = [&](qsizetype c) {
        const std::span<const qsizetype> positions = classes.positions(c);
        const size_t gone = size_t(taken[size_t(c)]);
        if (gone < positions.size()) {
            const QSizeF &size = classes.size(c);
            _entries.push_back(Entry{c, positions[gone], size.width() * size.height()});
        }
    };
    // Taken in an order that is often the final one already (always when
    // every class has one item), so that most packings need no sorting.
    if (order == Order::List) {
        for (qsizetype c = 0; c < classes.count(); ++c)
            add(c);
    } else {
        for (const qsizetype c : classes.byLargerArea())
            add(c);
    }
    const auto cmp = [this](const Entry &a, const Entry &b) { return before(a, b); };
    if (!std::is_sorted(_entries.begin(), _entries.end(), cmp))
        std::sort(_entries.begin(), _entries.end(), cmp);
}

qsizetype MVXSizeQueue::take(qsizetype rank)
{
    const auto at = _entries.begin() + rank;
    const qsizetype position = at->position;
    const std::span<const qsizetype> positions = _classes->positions(at->sizeClass);
    const size_t next = size_t(++_taken[size_t(at->sizeClass)]);
    if (next == positions.size()) {
        _entries.erase(at);
        return position;
    }
    // The class's next item lies further down the list: move the entry back.
    Entry moved = *at;
    moved.position = positions[next];
    auto to = at;
    while (to + 1 != _entries.end() && before(*(to + 1), moved)) {
        *to = *(to + 1);
        ++to;
    }
    *to = moved;
    return position;
}

bool MVXSizeQueue::before(Order order, const Entry &a, const Entry &b)
{
    if (order == Order::LargerAreaFirst && a.area != b.area)
        return a.area > b.area;
    return a.position < b.position;
}

void MVXSizeQueue::appendScanSequence(const MVXSizeClasses &classes, std::span<const qint32> taken,
                                      std::span<const qint32> windows, Order order, std::vector<qint32> &sequence)
{
    // Each class's window is in list order already: the windows are merged,
    // one run per class standing for its next item of the window. Few classes
    // take part (sequences are kept short), so the next run is found by
    // looking through them all.
    struct Run
    {
        const qsizetype *next; // position of the class's next item
        const qsizetype *end;
        double area;
        qint32 sizeClass;
    };
    thread_local std::vector<Run> runs;
    runs.clear();
    for (qsizetype c = 0; c < classes.count(); ++c) {
        const std::span<const qsizetype> positions = classes.positions(c);
        const size_t first = size_t(taken[size_t(c)]);
        if (first >= positions.size())
            continue;
        const QSizeF &size = classes.size(c);
        const size_t end = std::min(positions.size(), first + size_t(windows[size_t(c)]));
        runs.push_back(Run{positions.data() + first, positions.data() + end, size.width() * size.height(), qint32(c)});
    }
    // As before() orders entries.
    const bool byArea = order == Order::LargerAreaFirst;
    const auto earlier = [byArea](const Run &a, const Run &b) {
        if (byArea && a.area != b.area)
            return a.area > b.area;
        return *a.next < *b.next;
    };
    while (!runs.empty()) {
        auto first = runs.begin();
        for (auto run = runs.begin() + 1; run != runs.end(); ++run) {
            if (earlier(*run, *first))
                first = run;
        }
        sequence.push_back(first->sizeClass);
        if (++first->next == first->end)
            runs.erase(first);
    }
}
