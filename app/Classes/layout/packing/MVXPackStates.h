#pragma once

#include "layout/packing/MVXPackIndexSlot.h"
#include "layout/packing/MVXSizeClasses.h"

#include <QtGlobal>

#include <span>
#include <vector>

// The rests of one grouped list (MVXSizeClasses) that the pack trials meet,
// each numbered once: a state is how many items of each class are taken.
//
// A state is stored bit-packed, each class's count in a lane of as many bits
// as the class's item count needs, a lane never straddling two words; a
// list of 3,000 items of 100 sizes takes 8 words a state. A page taken from
// a record leads to its next state by adding its counts to the lanes, so
// following a trial costs the words of a state, not a pass over every class;
// the questions the trials ask of all classes at once (which are used up,
// whether a state lies at or beyond another) are answered a word at a time.
//
// Not thread-safe.
class MVXPackStates
{
public:
    // Items of one class that a page, or a run of pages, takes. `exhausted`:
    // the page took the last one (only records of pages set it).
    struct Taking
    {
        qint32 sizeClass = 0;
        qint32 count = 0;
        bool exhausted = false;
    };

    explicit MVXPackStates(const MVXSizeClasses &classes);

    // How many states are known; they are numbered 0 … size() − 1.
    qint32 size() const { return qint32(_itemsLeft.size()); }
    // Words of a state, and of a key made from one (usedUp()).
    size_t wordsPerState() const { return _wordsPerState; }

    // The state where `taken[c]` items of each class c are taken, numbered
    // when first met.
    qint32 find(std::span<const qint32> taken);
    // The state after `state` once `times` × each taking's count more items of
    // its class are taken; no count may pass its class's item count.
    qint32 after(qint32 state, std::span<const Taking> takings, qint64 times = 1);

    qint32 countOf(qint32 state, qsizetype sizeClass) const
    {
        const Lane &lane = _lanes[size_t(sizeClass)];
        return qint32((_words[size_t(state) * _wordsPerState + lane.word] >> lane.shift) & lane.mask);
    }
    qint32 itemsOf(qsizetype sizeClass) const { return _lanes[size_t(sizeClass)].items; }
    // Every class's count at `state`, into `taken`.
    void decode(qint32 state, std::vector<qint32> &taken) const;

    // The area of the items left. Kept as a running difference along the
    // trials, so it may stray from the exact sum by rounding: a bound drawn
    // from it needs a margin.
    double areaLeft(qint32 state) const { return _areaLeft[size_t(state)]; }
    bool isDone(qint32 state) const { return _itemsLeft[size_t(state)] == 0; }

    // Which classes `state` has used up, as a key of wordsPerState() words
    // (one bit per class, at its lane's top), into `key`; states with the
    // same classes used up have equal keys.
    void usedUp(qint32 state, std::vector<quint64> &key) const;

    // Forgets every state that leaves more than `frontier` of some class
    // (fewer taken); the others keep their order and are numbered anew.
    // Answers per former number the new one, -1 for a state forgotten.
    const std::vector<qint32> &forgetBehind(std::span<const qint32> frontier);

    // A hash of `words` whose every bit depends on every bit of them.
    static quint64 hashWords(std::span<const quint64> words);

private:
    struct Lane
    {
        size_t word;
        int shift;
        quint64 mask;
        qint32 items;
    };

    std::span<const quint64> wordsOf(qint32 state) const
    {
        return {_words.data() + size_t(state) * _wordsPerState, _wordsPerState};
    }
    // The state whose words are in _scratch, added with `area` and `itemsLeft` when new.
    qint32 findScratch(double area, qint64 itemsLeft);
    void encode(std::span<const qint32> taken, std::vector<quint64> &words) const;
    void reindex(size_t capacity);

    std::vector<Lane> _lanes;
    std::vector<double> _classArea; // per class, of one item
    size_t _wordsPerState = 1;
    // Per word: every lane's top bit, every lane's other bits, every lane full.
    std::vector<quint64> _tops;
    std::vector<quint64> _lows;
    std::vector<quint64> _full;

    std::vector<quint64> _words; // _wordsPerState per state
    std::vector<quint64> _hashes;
    std::vector<double> _areaLeft;
    std::vector<qint32> _itemsLeft;
    std::vector<MVXPackIndexSlot> _table; // index of the states by their words

    std::vector<quint64> _scratch;
    std::vector<quint64> _frontier;
    std::vector<qint32> _newIds;
};
