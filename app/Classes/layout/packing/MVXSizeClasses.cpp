#include "MVXSizeClasses.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

void MVXSizeClasses::assign(const QList<MVXBinItem> &items)
{
    _sizes.clear();
    _classOfItem.assign(size_t(items.size()), -1);

    // Number the distinct sizes with an open-addressing table over the exact
    // values of (width, height). Slots carry the grouping that filled them,
    // so the table is never cleared and, once grown, never allocates.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, 2 * size_t(items.size())));
    if (_slots.size() < capacity || ++_generation == 0) {
        _slots.assign(std::max(capacity, _slots.size()), Slot());
        _generation = 1;
    }
    const size_t mask = _slots.size() - 1;
    const int shift = 64 - std::countr_zero(_slots.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QSizeF size = items.at(i).rect().size();
        const double w = size.width();
        const double h = size.height();
        // Only sizes that can be measured take part: a zero, negative,
        // infinite or NaN side would make empty shelves and free pieces.
        if (!(std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0))
            continue;
        // Sizes are positive here, so equal values have equal bits. Whole
        // numbers end in zero bits: the slot comes from the high bits of the
        // mixed product.
        const quint64 mixed = std::bit_cast<quint64>(w) ^ std::rotl(std::bit_cast<quint64>(h), 29);
        size_t slot = size_t((mixed * 0x9E3779B97F4A7C15ull) >> shift);
        while (_slots[slot].generation == _generation && !(_slots[slot].width == w && _slots[slot].height == h))
            slot = (slot + 1) & mask;
        if (_slots[slot].generation != _generation) {
            _slots[slot] = Slot{w, h, _generation, qint32(_sizes.size())};
            _sizes.push_back(size);
        }
        _classOfItem[size_t(i)] = _slots[slot].sizeClass;
    }

    // Positions class after class, each class in list order (a counting sort).
    _offsets.assign(_sizes.size() + 1, 0);
    for (const qint32 sizeClass : _classOfItem) {
        if (sizeClass >= 0)
            ++_offsets[size_t(sizeClass) + 1];
    }
    for (size_t c = 1; c < _offsets.size(); ++c)
        _offsets[c] += _offsets[c - 1];
    _positions.resize(size_t(_offsets.back()));
    std::vector<qsizetype> &next = _scratch;
    next.assign(_offsets.begin(), _offsets.end() - 1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qint32 sizeClass = _classOfItem[size_t(i)];
        if (sizeClass >= 0)
            _positions[size_t(next[size_t(sizeClass)]++)] = i;
    }

    // Classes are numbered in the order of their first items.
    _byLargerArea.resize(_sizes.size());
    std::iota(_byLargerArea.begin(), _byLargerArea.end(), 0);
    std::stable_sort(_byLargerArea.begin(), _byLargerArea.end(), [this](qsizetype a, qsizetype b) {
        return _sizes[size_t(a)].width() * _sizes[size_t(a)].height()
            > _sizes[size_t(b)].width() * _sizes[size_t(b)].height();
    });
}
