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
