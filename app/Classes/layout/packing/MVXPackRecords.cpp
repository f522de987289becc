/*
 * Keeps packed pages in flat arrays and finds them again through a hash index with linear probing.
 * Each occupied slot leads to the newest record of one code and one set of used-up classes, and
 * the older ones follow through nextInBucket. Looking up a page finds the slot first and then
 * walks that chain until a record holds for the state. Adding one appends its data and makes it
 * the head of its chain.
 */
#include "MVXPackRecords.h"

#include "layout/packing/MVXPackLayoutAlgorithm.h"

#include <algorithm>

namespace {

// The hash of the bucket of records of the code at `code` whose states have
// used up the classes of the key hashed to `usedUpHash`.
quint64 bucketHash(quint64 usedUpHash, qsizetype code)
{
    return usedUpHash ^ (quint64(code) * 0x9E3779B97F4A7C15ull);
}

} // namespace

MVXPackRecords::MVXPackRecords(const MVXSizeClasses &classes, const MVXPackStates &states)
    : _classes(classes), _states(states)
{
    // The size must stay a power of two, since slots are found by masking the hash.
    _index.assign(64, MVXPackIndexSlot());
}

// Ends at an empty slot at the latest, which exists because add() grows the index in time.
size_t MVXPackRecords::slotOf(qsizetype code, std::span<const quint64> usedUp, quint64 hash) const
{
    const quint32 check = MVXPackIndexSlot::checkOf(hash);
    const size_t mask = _index.size() - 1;
    size_t slot = size_t(hash) & mask;
    for (; _index[slot].id >= 0; slot = (slot + 1) & mask) {
        // A differing check rules the bucket out without reading its record or key.
        if (_index[slot].check != check)
            continue;
        const Record &first = _records[size_t(_index[slot].id)];
        if (first.code == qint32(code) && std::ranges::equal(usedUp, std::span(_usedUpWords).subspan(
                                                                       size_t(first.usedUp), usedUp.size())))
            break;
    }
    return slot;
}

// `usedUpHash` must be MVXPackStates::hashWords() of `usedUp`, because add() recomputes it that
// way when the index grows.
qint32 MVXPackRecords::find(qsizetype code, qint32 state, std::span<const quint64> usedUp, quint64 usedUpHash) const
{
    const size_t slot = slotOf(code, usedUp, bucketHash(usedUpHash, code));
    for (qint32 r = _index[slot].id; r >= 0; r = _records[size_t(r)].nextInBucket) {
        if (holds(_records[size_t(r)], [&](qint32 c) { return qint64(_states.countOf(state, c)); }))
            return r;
    }
    return -1;
}

// A page where nothing was placed gets no takings or ties, so it holds for every state with the
// same code and used-up classes.
qint32 MVXPackRecords::add(qsizetype code, std::span<const quint64> usedUp, quint64 usedUpHash,
                           std::span<const qint32> taken, std::span<const qint32> next, bool placed,
                           const MVXPackLayoutAlgorithm &packer)
{
    Record record;
    record.code = qint32(code);
    record.order = packer.scanOrder();
    record.usedUp = qint32(_usedUpWords.size());
    _usedUpWords.insert(_usedUpWords.end(), usedUp.begin(), usedUp.end());
    record.taken = qint32(_takings.size());
    record.ties = qint32(_ties.size());
    record.placed = placed;
    if (placed) {
        record.occupancy = packer.occupancyRate();
        for (size_t c = 0; c < taken.size(); ++c) {
            // With 10 items in a class, going from 6 taken to 10 stores count 4 as exhausted,
            // which needs exactly 4 left elsewhere; going from 6 to 9 stores 3, which needs at
            // least 3.
            const qint32 count = next[c] - taken[c];
            if (count > 0)
                _takings.push_back(Taking{qint32(c), count, next[c] == _states.itemsOf(qsizetype(c))});
        }
        // Item numbers become offsets from the counts before the page: item 7 with 5 taken is
        // stored as 2, and tiesHold() adds another state's count back.
        for (const MVXPackLayoutAlgorithm::Tie &tie : packer.ties())
            _ties.push_back(Tie{qint32(tie.winner), tie.winnerItem - taken[size_t(tie.winner)], qint32(tie.loser),
                                tie.loserItem - taken[size_t(tie.loser)]});
    }
    record.takenCount = qint32(_takings.size()) - record.taken;
    record.tieCount = qint32(_ties.size()) - record.ties;

    const qint32 id = qint32(_records.size());
    const quint64 hash = bucketHash(usedUpHash, code);
    const size_t slot = slotOf(code, usedUp, hash);
    // First in its bucket: the latest pages are the likeliest to hold again.
    record.nextInBucket = _index[slot].id;
    // Stored before the index may grow, since the rebuild reads the first record of every bucket,
    // this one included.
    _records.push_back(record);
    if (_index[slot].id >= 0) {
        _index[slot].id = id;
        return id;
    }
    _index[slot] = MVXPackIndexSlot{id, MVXPackIndexSlot::checkOf(hash)};
    // Kept at most half full.
    if (2 * ++_buckets > _index.size()) {
        std::vector<MVXPackIndexSlot> buckets;
        for (const MVXPackIndexSlot &bucket : _index) {
            if (bucket.id >= 0)
                buckets.push_back(bucket);
        }
        _index.assign(2 * _index.size(), MVXPackIndexSlot());
        const size_t mask = _index.size() - 1;
        for (const MVXPackIndexSlot &bucket : buckets) {
            const Record &first = _records[size_t(bucket.id)];
            // Takes this call's key length for all records, so every call must pass keys of equal
            // length.
            const std::span<const quint64> words(_usedUpWords.data() + first.usedUp, usedUp.size());
            size_t at = size_t(bucketHash(MVXPackStates::hashWords(words), first.code)) & mask;
            // The buckets are known to differ, so the first empty slot will do without comparing
            // keys.
            while (_index[at].id >= 0)
                at = (at + 1) & mask;
            _index[at] = bucket;
        }
    }
    return id;
}
