#pragma once

#include "layout/packing/MVXPackIndexSlot.h"
#include "layout/packing/MVXPackStates.h"
#include "layout/packing/MVXSizeClasses.h"
#include "layout/packing/MVXSizeQueue.h"

#include <QtGlobal>

#include <span>
#include <vector>

class MVXPackLayoutAlgorithm;

// Pages the pack trials packed, kept as records that hold for other states.
//
// A packer takes the best item left, and of items of equal size the first,
// so a page depends on a state only through what the packer meets of it: the
// classes used up, how many are left of each class the page takes (exactly
// as many where it took the last), and, where items of two classes scored
// exactly alike, which of them comes first in the scan. A record notes these,
// and every state it holds for packs the same page. Records are kept in
// buckets of one code and one set of used-up classes, the latest first.
//
// Not thread-safe; `classes` and `states` must outlive the object.
class MVXPackRecords
{
public:
    using Taking = MVXPackStates::Taking;
    // The winner's item had to come before the loser's in the scan; offsets
    // are the items of each class the page had taken before.
    struct Tie
    {
        qint32 winner = 0;
        qint32 winnerOffset = 0;
        qint32 loser = 0;
        qint32 loserOffset = 0;
    };
    struct Record
    {
        qint32 code = 0;
        MVXSizeQueue::Order order = MVXSizeQueue::Order::List; // the packer's scan order
        qint32 usedUp = 0; // first word of the key of the classes used up (MVXPackStates::usedUp)
        qint32 taken = 0;  // first of its takings
        qint32 takenCount = 0;
        qint32 ties = 0; // first of its ties
        qint32 tieCount = 0;
        qint32 nextInBucket = -1; // the next record of the same code and classes used up
        double occupancy = 0.0;
        bool placed = false; // false: the packer placed nothing
    };

    MVXPackRecords(const MVXSizeClasses &classes, const MVXPackStates &states);

    // The record of the code at `code` that holds for `state`, whose key of
    // used-up classes is `usedUp`, hashed to `usedUpHash`; -1 when none does.
    qint32 find(qsizetype code, qint32 state, std::span<const quint64> usedUp, quint64 usedUpHash) const;
    // Keeps what `packer` has just packed for the code at `code` from `taken`
    // (the counts before, `next` after) as a record of the state whose key is
    // `usedUp`, and answers its number. `placed`: the packer placed items.
    qint32 add(qsizetype code, std::span<const quint64> usedUp, quint64 usedUpHash, std::span<const qint32> taken,
               std::span<const qint32> next, bool placed, const MVXPackLayoutAlgorithm &packer);

    const Record &operator[](qint32 id) const { return _records[size_t(id)]; }
    std::span<const Taking> takings(const Record &record) const
    {
        return std::span(_takings).subspan(size_t(record.taken), size_t(record.takenCount));
    }
    std::span<const Tie> ties(const Record &record) const
    {
        return std::span(_ties).subspan(size_t(record.ties), size_t(record.tieCount));
    }

    // Whether `record` holds for the state whose count taken of class c is
    // takenOf(c) and that has used up the same classes.
    template<typename TakenOf>
    bool holds(const Record &record, TakenOf takenOf) const
    {
        for (const Taking &taking : takings(record)) {
            const qint64 left = qint64(_states.itemsOf(taking.sizeClass)) - takenOf(taking.sizeClass);
            if (taking.exhausted ? left != taking.count : left < taking.count)
                return false;
        }
        return tiesHold(record, takenOf);
    }
    // Whether the ties of `record` come out alike there.
    template<typename TakenOf>
    bool tiesHold(const Record &record, TakenOf takenOf) const
    {
        for (const Tie &tie : ties(record)) {
            // A loser used up by then competes no more.
            if (qint64(_states.itemsOf(tie.loser)) - takenOf(tie.loser) <= tie.loserOffset)
                continue;
            if (!MVXSizeQueue::comesBefore(_classes, record.order, tie.winner,
                                           qint32(takenOf(tie.winner) + tie.winnerOffset), tie.loser,
                                           qint32(takenOf(tie.loser) + tie.loserOffset)))
                return false;
        }
        return true;
    }

private:
    // The slot of the bucket of `code` and `usedUp`, or the empty slot where it goes.
    size_t slotOf(qsizetype code, std::span<const quint64> usedUp, quint64 hash) const;

    const MVXSizeClasses &_classes;
    const MVXPackStates &_states;
    std::vector<Record> _records;
    std::vector<quint64> _usedUpWords;
    std::vector<Taking> _takings;
    std::vector<Tie> _ties;
    std::vector<MVXPackIndexSlot> _index; // of the buckets, by their first records
    size_t _buckets = 0;
};
