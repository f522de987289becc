#include "MVXPackStates.h"

#include <algorithm>
#include <bit>

quint64 MVXPackStates::hashWords(std::span<const quint64> words)
{
    // Each word folded in by a multiplication, then the finaliser of
    // splitmix64 spreads every bit over all of them, so that a table index
    // may take any bits.
    quint64 h = 0;
    for (const quint64 word : words)
        h = (std::rotl(h, 23) ^ word) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

MVXPackStates::MVXPackStates(const MVXSizeClasses &classes)
{
    int bits = 0;
    for (qsizetype c = 0; c < classes.count(); ++c) {
        const qint32 items = qint32(classes.positions(c).size());
        const int width = int(std::bit_width(quint64(items)));
        // A count never straddles two words.
        if (bits / 64 != (bits + width - 1) / 64)
            bits = (bits + 63) / 64 * 64;
        const quint64 mask = width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
        _lanes.push_back(Lane{size_t(bits / 64), bits % 64, mask, items});
        _classArea.push_back(classes.size(c).width() * classes.size(c).height());
        bits += width;
    }
    _wordsPerState = std::max<size_t>(1, size_t(bits + 63) / 64);
    _tops.assign(_wordsPerState, 0);
    _lows.assign(_wordsPerState, 0);
    _full.assign(_wordsPerState, 0);
    for (const Lane &lane : _lanes) {
        const quint64 top = (lane.mask ^ (lane.mask >> 1)) << lane.shift;
        _tops[lane.word] |= top;
        _lows[lane.word] |= (lane.mask << lane.shift) & ~top;
        _full[lane.word] |= quint64(lane.items) << lane.shift;
    }
    _table.assign(64, MVXPackIndexSlot());
}

void MVXPackStates::encode(std::span<const qint32> taken, std::vector<quint64> &words) const
{
    words.assign(_wordsPerState, 0);
    for (size_t c = 0; c < taken.size(); ++c)
        words[_lanes[c].word] |= quint64(taken[c]) << _lanes[c].shift;
}

qint32 MVXPackStates::find(std::span<const qint32> taken)
{
    encode(taken, _scratch);
    double area = 0.0;
    qint64 left = 0;
    for (size_t c = 0; c < taken.size(); ++c) {
        const qint64 items = _lanes[c].items - taken[c];
        area += double(items) * _classArea[c];
        left += items;
    }
    return findScratch(area, left);
}

qint32 MVXPackStates::after(qint32 state, std::span<const Taking> takings, qint64 times)
{
    const std::span<const quint64> from = wordsOf(state);
    _scratch.assign(from.begin(), from.end());
    double area = _areaLeft[size_t(state)];
    qint64 left = _itemsLeft[size_t(state)];
    for (const Taking &taking : takings) {
        const Lane &lane = _lanes[size_t(taking.sizeClass)];
        const qint64 count = times * taking.count;
        // Lanes have room for every count up to the class's items: no carry.
        _scratch[lane.word] += quint64(count) << lane.shift;
        area -= double(count) * _classArea[size_t(taking.sizeClass)];
        left -= count;
    }
    return findScratch(area, left);
}

qint32 MVXPackStates::findScratch(double area, qint64 itemsLeft)
{
    const quint64 hash = hashWords(_scratch);
    const size_t mask = _table.size() - 1;
    size_t slot = size_t(hash) & mask;
    const quint32 check = MVXPackIndexSlot::checkOf(hash);
    for (; _table[slot].id >= 0; slot = (slot + 1) & mask) {
        if (_table[slot].check != check)
            continue;
        const qint32 state = _table[slot].id;
        const quint64 *words = _words.data() + size_t(state) * _wordsPerState;
        size_t w = 0;
        while (w < _wordsPerState && words[w] == _scratch[w])
            ++w;
        if (w == _wordsPerState)
            return state;
    }
    const qint32 state = size();
    _words.insert(_words.end(), _scratch.begin(), _scratch.end());
    _hashes.push_back(hash);
    _areaLeft.push_back(area);
    _itemsLeft.push_back(qint32(itemsLeft));
    _table[slot] = MVXPackIndexSlot{state, check};
    // Kept at most half full.
    if (2 * size_t(size()) > _table.size())
        reindex(2 * _table.size());
    return state;
}

void MVXPackStates::reindex(size_t capacity)
{
    _table.assign(capacity, MVXPackIndexSlot());
    const size_t mask = capacity - 1;
    for (qint32 state = 0; state < size(); ++state) {
        const quint64 hash = _hashes[size_t(state)];
        size_t at = size_t(hash) & mask;
        while (_table[at].id >= 0)
            at = (at + 1) & mask;
        _table[at] = MVXPackIndexSlot{state, MVXPackIndexSlot::checkOf(hash)};
    }
}

void MVXPackStates::decode(qint32 state, std::vector<qint32> &taken) const
{
    taken.resize(_lanes.size());
    for (size_t c = 0; c < taken.size(); ++c)
        taken[c] = countOf(state, qsizetype(c));
}

void MVXPackStates::usedUp(qint32 state, std::vector<quint64> &key) const
{
    // A lane is used up where it equals the class's item count: where the
    // difference from a full lane has no bit set. Adding the lane's low bits
    // to its own low bits carries into its top bit exactly when one of them
    // is set, and never past the lane.
    const std::span<const quint64> words = wordsOf(state);
    key.resize(_wordsPerState);
    for (size_t w = 0; w < _wordsPerState; ++w) {
        const quint64 differs = words[w] ^ _full[w];
        const quint64 nonZero = (((differs & _lows[w]) + _lows[w]) | differs) & _tops[w];
        key[w] = ~nonZero & _tops[w];
    }
}

const std::vector<qint32> &MVXPackStates::forgetBehind(std::span<const qint32> frontier)
{
    encode(frontier, _frontier);
    const qint32 states = size();
    _newIds.assign(size_t(states), -1);
    qint32 kept = 0;
    for (qint32 state = 0; state < states; ++state) {
        // Lane by lane at once, whether the state's count is at least the
        // frontier's: with every top bit of the state set and every top bit
        // of the frontier cleared, the difference never borrows across
        // lanes, and its top bit tells whether the low bits are at least
        // the frontier's; the top bits decide the rest.
        const std::span<const quint64> words = wordsOf(state);
        bool ahead = true;
        for (size_t w = 0; w < _wordsPerState && ahead; ++w) {
            const quint64 x = words[w];
            const quint64 y = _frontier[w];
            const quint64 lowsAtLeast = (x | _tops[w]) - (y & ~_tops[w]);
            const quint64 atLeast = ((x & ~y) | (~(x ^ y) & lowsAtLeast)) & _tops[w];
            ahead = atLeast == _tops[w];
        }
        if (!ahead)
            continue;
        const qint32 id = kept++;
        _newIds[size_t(state)] = id;
        if (id == state)
            continue;
        std::copy_n(words.begin(), _wordsPerState, _words.begin() + qsizetype(size_t(id) * _wordsPerState));
        _hashes[size_t(id)] = _hashes[size_t(state)];
        _areaLeft[size_t(id)] = _areaLeft[size_t(state)];
        _itemsLeft[size_t(id)] = _itemsLeft[size_t(state)];
    }
    _words.resize(size_t(kept) * _wordsPerState);
    _hashes.resize(size_t(kept));
    _areaLeft.resize(size_t(kept));
    _itemsLeft.resize(size_t(kept));
    reindex(std::bit_ceil(std::max<size_t>(64, 4 * size_t(kept))));
    return _newIds;
}
