#include "MVXPackTrialMemo.h"

#include "layout/packing/MVXSizeQueue.h"

#include "platform/Assert.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Scan sequences are merged from one run per size class; beyond this many
// comparisons (long sequences of many sizes) making and comparing them costs
// more than packing their pages, which then seldom repeat.
constexpr qint64 kMaxSequenceCost = 512;
// Below this many steps the memo keeps the states the layout has passed.
constexpr size_t kStepsWorthForgetting = 4096;
// How many pages back a walk looks for the start of a round of the list.
constexpr qint32 kMaxRoundPages = 32;

std::atomic<quint64> packingCalls{0};

// Every bit of every word reaches every bit of the answer (the finaliser of
// splitmix64 after each word), so that the table index can take any bits.
quint64 hashWords(std::span<const quint64> words)
{
    quint64 h = 0x9E3779B97F4A7C15ull;
    for (const quint64 word : words) {
        h = (h ^ word) + 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    return h;
}

quint64 hashSequence(std::span<const qint32> values)
{
    quint64 h = 0x9E3779B97F4A7C15ull;
    for (const qint32 value : values) {
        h = (h ^ quint64(quint32(value))) + 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    return h;
}

quint64 bit(qsizetype index)
{
    return quint64(1) << index;
}

// Calls `visit` with the index of every code of `codes`, ascending.
template<typename Visit>
void forEachCode(quint64 codes, Visit visit)
{
    while (codes) {
        visit(qsizetype(std::countr_zero(codes)));
        codes &= codes - 1;
    }
}

} // namespace

quint64 MVXPackTrialMemo::packerCalls()
{
    return packingCalls.load(std::memory_order_relaxed);
}

void MVXPackTrialMemo::countPackerCall()
{
    packingCalls.fetch_add(1, std::memory_order_relaxed);
}

MVXPackTrialMemo::MVXPackTrialMemo(const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize,
                                   const Spacing &spacing, bool mayBeFlipped, const MVXSizeClasses &classes)
    : _codes(codes), _pageSize(pageSize), _spacing(spacing), _mayBeFlipped(mayBeFlipped), _classes(classes)
{
    const double binWidth = pageSize.width() - (spacing.margins.left + spacing.margins.right);
    const double binHeight = pageSize.height() - (spacing.margins.top + spacing.margins.bottom);
    _binArea = binWidth * binHeight;
    FOLVIO_ASSERT(codes.size() <= kMaxCodes, {});
    for (qsizetype index = 0; index < codes.size(); ++index) {
        std::unique_ptr<MVXPackLayoutAlgorithm> packer = MVXPackLayoutAlgorithm::packerForFamily(codes.at(index));
        FOLVIO_CHECK(packer, "unexpected algorithm type", {});
        _packers.push_back(index < kMaxCodes ? std::move(packer) : nullptr);
    }

    int bits = 0;
    for (qsizetype c = 0; c < classes.count(); ++c) {
        const int width = int(std::bit_width(quint64(classes.positions(c).size())));
        // A count never straddles two words.
        if (bits / 64 != (bits + width - 1) / 64)
            bits = (bits + 63) / 64 * 64;
        _bitOffset.push_back(bits);
        _bitWidth.push_back(width);
        bits += width;
    }
    _wordsPerState = std::max<size_t>(1, size_t(bits + 63) / 64);
    _table.assign(64, -1);

    // No page holds more items of a size than fit its area: one more than
    // that is as far as a packing can look into a class.
    if (std::isfinite(_binArea) && _binArea > 0.0) {
        qint64 reach = 0;
        for (qsizetype c = 0; c < classes.count() && reach * classes.count() <= kMaxSequenceCost; ++c) {
            const QSizeF &size = classes.size(c);
            const double most = std::floor(_binArea / (size.width() * size.height())) + 1.0;
            const qint32 window = qint32(std::min(most + 1.0, double(classes.positions(c).size()) + 1.0));
            _windows.push_back(window);
            reach += window;
        }
        if (reach * classes.count() > kMaxSequenceCost)
            _windows.clear();
    }
    _sequenceStarts.push_back(0);
    _sequenceIndex.assign(64, -1);
}

MVXPackTrialMemo::~MVXPackTrialMemo() = default;

qint32 MVXPackTrialMemo::stateOf(std::span<const qint32> taken)
{
    _scratchWords.assign(_wordsPerState, 0);
    for (size_t c = 0; c < taken.size(); ++c)
        _scratchWords[size_t(_bitOffset[c] / 64)] |= quint64(taken[c]) << (_bitOffset[c] % 64);

    const size_t mask = _table.size() - 1;
    size_t slot = size_t(hashWords(_scratchWords)) & mask;
    for (; _table[slot] >= 0; slot = (slot + 1) & mask) {
        const auto stored = _stateWords.begin() + qsizetype(size_t(_table[slot]) * _wordsPerState);
        if (std::equal(_scratchWords.begin(), _scratchWords.end(), stored))
            return _table[slot];
    }

    const qint32 state = qint32(_stateArea.size());
    _stateWords.insert(_stateWords.end(), _scratchWords.begin(), _scratchWords.end());
    double area = 0.0;
    bool done = true;
    for (size_t c = 0; c < taken.size(); ++c) {
        const qsizetype left = qsizetype(_classes.positions(qsizetype(c)).size()) - taken[c];
        const QSizeF &size = _classes.size(qsizetype(c));
        area += double(left) * size.width() * size.height();
        done = done && left == 0;
    }
    _stateArea.push_back(area);
    _stateDone.push_back(done);
    _stateSteps.push_back(-1);
    _stateSequence.push_back(-1);
    _table[slot] = state;

    // Keep the table at most half full.
    if (2 * _stateArea.size() > _table.size()) {
        _table.assign(2 * _table.size(), -1);
        const size_t grown = _table.size() - 1;
        for (qint32 s = 0; s < qint32(_stateArea.size()); ++s) {
            const std::span<const quint64> words(_stateWords.data() + size_t(s) * _wordsPerState, _wordsPerState);
            size_t at = size_t(hashWords(words)) & grown;
            while (_table[at] >= 0)
                at = (at + 1) & grown;
            _table[at] = s;
        }
    }
    return state;
}

void MVXPackTrialMemo::decode(qint32 state, std::vector<qint32> &taken) const
{
    const quint64 *words = _stateWords.data() + size_t(state) * _wordsPerState;
    taken.resize(_bitWidth.size());
    for (size_t c = 0; c < taken.size(); ++c) {
        const quint64 word = words[size_t(_bitOffset[c] / 64)] >> (_bitOffset[c] % 64);
        taken[c] = qint32(_bitWidth[c] == 64 ? word : word & ((quint64(1) << _bitWidth[c]) - 1));
    }
}

MVXPackTrialMemo::Step *MVXPackTrialMemo::stepOf(qsizetype index, qint32 state)
{
    for (qint32 s = _stateSteps[size_t(state)]; s >= 0; s = _steps[size_t(s)].nextStep) {
        if (_steps[size_t(s)].codes & bit(index))
            return &_steps[size_t(s)];
    }
    return nullptr;
}

MVXPackTrialMemo::CodeStep &MVXPackTrialMemo::codeStepOf(const Step &step, qsizetype index)
{
    return _codeSteps[size_t(step.codeSteps + std::popcount(step.codes & (bit(index) - 1)))];
}

qint32 MVXPackTrialMemo::sequenceOf(const std::vector<qint32> &taken, MVXSizeQueue::Order order)
{
    _scratchSequence.clear();
    MVXSizeQueue::appendScanSequence(_classes, taken, _windows, order, _scratchSequence);
    const quint64 hash = hashSequence(_scratchSequence);
    size_t mask = _sequenceIndex.size() - 1;
    size_t slot = size_t(hash) & mask;
    for (; _sequenceIndex[slot] >= 0; slot = (slot + 1) & mask) {
        const qint32 candidate = _sequenceIndex[slot];
        const qint32 first = _sequenceStarts[size_t(candidate)];
        const qint32 end = _sequenceStarts[size_t(candidate) + 1];
        if (_sequenceHashes[size_t(candidate)] == hash && size_t(end - first) == _scratchSequence.size()
            && std::equal(_scratchSequence.begin(), _scratchSequence.end(), _sequences.begin() + first))
            return candidate;
    }
    const qint32 sequence = qint32(_sequenceHashes.size());
    _sequences.insert(_sequences.end(), _scratchSequence.begin(), _scratchSequence.end());
    _sequenceStarts.push_back(qint32(_sequences.size()));
    _sequenceHashes.push_back(hash);
    _sequenceOutcomes.insert(_sequenceOutcomes.end(), size_t(_codes.size()), -1);
    _sequenceIndex[slot] = sequence;
    // Keep the index at most half full.
    if (2 * _sequenceHashes.size() > _sequenceIndex.size()) {
        _sequenceIndex.assign(2 * _sequenceIndex.size(), -1);
        mask = _sequenceIndex.size() - 1;
        for (qint32 s = 0; s < qint32(_sequenceHashes.size()); ++s) {
            size_t at = size_t(_sequenceHashes[size_t(s)]) & mask;
            while (_sequenceIndex[at] >= 0)
                at = (at + 1) & mask;
            _sequenceIndex[at] = s;
        }
    }
    return sequence;
}

qint32 MVXPackTrialMemo::sharedOutcome(qsizetype index, qint32 sequence, const std::vector<qint32> &taken)
{
    qint32 &known = _sequenceOutcomes[size_t(sequence) * size_t(_codes.size()) + size_t(index)];
    if (known >= 0)
        return known;
    _scratchBefore = taken;
    const std::optional<double> occupancy = packTrialPage(index, _scratchBefore);
    Outcome outcome;
    outcome.taken = qint32(_outcomeTaken.size());
    outcome.occupancy = occupancy.value_or(0.0);
    outcome.placed = occupancy.has_value();
    for (size_t c = 0; c < taken.size(); ++c) {
        const qint32 count = _scratchBefore[c] - taken[c];
        if (count == 0)
            continue;
        // A page that took as many of a size as the sequence reaches saw
        // beyond it: it is its state's alone.
        if (count >= _windows[c]) {
            _outcomeTaken.resize(size_t(outcome.taken));
            return -1;
        }
        _outcomeTaken.push_back(qint32(c));
        _outcomeTaken.push_back(count);
        ++outcome.takenCount;
    }
    known = qint32(_outcomes.size());
    _outcomes.push_back(outcome);
    return known;
}

std::optional<double> MVXPackTrialMemo::packTrialPage(qsizetype index, std::vector<qint32> &taken)
{
    MVXPackLayoutAlgorithm *packer = _packers[size_t(index)].get();
    if (!packer)
        return std::nullopt;
    countPackerCall();
    if (!packer->packSizeClasses(_classes, taken, _codes.at(index), _pageSize, _spacing, _mayBeFlipped)
        || packer->placements().empty())
        return std::nullopt;
    return packer->occupancyRate();
}

void MVXPackTrialMemo::makeSteps(qint32 state, Codes codes)
{
    // Few codes: their pages are found by looking through those found.
    std::vector<Page> &pages = _scratchPages;
    pages.clear();
    decode(state, _scratchTaken);
    qint32 sequences[2] = {_stateSequence[size_t(state)], -1}; // per scan order, numbered when first needed
    forEachCode(codes, [&](qsizetype index) {
        if (stepOf(index, state))
            return;
        std::optional<double> occupancy;
        qint32 outcome = -1;
        MVXPackLayoutAlgorithm *packer = _packers[size_t(index)].get();
        if (packer && !_windows.empty()) {
            qint32 &sequence = sequences[packer->scanOrder() == MVXSizeQueue::Order::List ? 0 : 1];
            if (sequence < 0) {
                sequence = sequenceOf(_scratchTaken, packer->scanOrder());
                if (packer->scanOrder() == MVXSizeQueue::Order::List)
                    _stateSequence[size_t(state)] = sequence;
            }
            outcome = sharedOutcome(index, sequence, _scratchTaken);
        }
        qint32 next = failed;
        if (outcome >= 0) {
            const Outcome &shared = _outcomes[size_t(outcome)];
            if (shared.placed) {
                occupancy = shared.occupancy;
                // Codes with the same outcome lead to the same state.
                const auto same = std::find_if(pages.begin(), pages.end(), [&](const Page &page) {
                    return page.outcome == outcome;
                });
                if (same != pages.end()) {
                    next = same->next;
                } else {
                    _scratchNext = _scratchTaken;
                    for (qint32 i = 0; i < shared.takenCount; ++i) {
                        const qint32 *pair = _outcomeTaken.data() + shared.taken + 2 * i;
                        _scratchNext[size_t(pair[0])] += pair[1];
                    }
                    next = stateOf(_scratchNext);
                }
            }
        } else {
            _scratchNext = _scratchTaken;
            occupancy = packTrialPage(index, _scratchNext);
            if (occupancy)
                next = stateOf(_scratchNext);
        }
        const double full = occupancy.value_or(0.0);
        const auto same = std::find_if(pages.begin(), pages.end(),
                                       [&](const Page &page) { return page.next == next && page.occupancy == full; });
        if (same != pages.end()) {
            same->codes |= bit(index);
            same->bySequence = same->bySequence && outcome >= 0;
        } else {
            pages.push_back(Page{bit(index), next, full, outcome, outcome >= 0});
        }
    });
    for (const Page &page : pages) {
        Step step;
        step.codes = page.codes;
        step.next = page.next;
        step.occupancy = page.occupancy;
        step.bySequence = page.bySequence;
        step.codeSteps = qint32(_codeSteps.size());
        CodeStep known;
        known.pages = page.next == failed ? failed : 0;
        _codeSteps.insert(_codeSteps.end(), size_t(std::popcount(page.codes)), known);
        step.nextStep = _stateSteps[size_t(state)];
        _stateSteps[size_t(state)] = qint32(_steps.size());
        _steps.push_back(step);
    }
}

qint64 MVXPackTrialMemo::pagesAtLeast(qint32 state) const
{
    // No page holds more item area than the bin has (the margin keeps
    // rounding from overstating what is left).
    if (!std::isfinite(_binArea) || _binArea <= 0.0)
        return 1;
    return std::max<qint64>(1, qint64(std::ceil(_stateArea[size_t(state)] / _binArea - 1e-9)));
}

qint32 MVXPackTrialMemo::listSequenceOf(qint32 state)
{
    if (_stateSequence[size_t(state)] < 0) {
        decode(state, _scratchTaken);
        const qint32 sequence = sequenceOf(_scratchTaken, MVXSizeQueue::Order::List);
        _stateSequence[size_t(state)] = sequence;
    }
    return _stateSequence[size_t(state)];
}

bool MVXPackTrialMemo::pagedBySequence(qint32 state, qint32 next, Codes codes) const
{
    Codes paged = 0;
    for (qint32 s = _stateSteps[size_t(state)]; s >= 0; s = _steps[size_t(s)].nextStep) {
        const Step &step = _steps[size_t(s)];
        if (!(step.codes & codes))
            continue;
        if (!step.bySequence || step.next != next)
            return false;
        paged |= step.codes & codes;
    }
    return paged == codes;
}

qsizetype MVXPackTrialMemo::repeatsUpTo(qsizetype first, qsizetype period, qsizetype needed) const
{
    // Looked at as far as needed only: a round skipped saves more than this
    // costs, and a list that does not repeat itself stops it early.
    const std::span<const qint32> classOf = _classes.classOfItems();
    const qsizetype end = std::min(qsizetype(classOf.size()), needed + 1);
    qsizetype position = first + period;
    while (position < end && classOf[size_t(position)] == classOf[size_t(position - period)])
        ++position;
    return position - 1;
}

qint64 MVXPackTrialMemo::roundsAfter(std::span<const qint32> from, std::span<const qint32> to,
                                     std::span<const qint32> round)
{
    // A class the round takes items of moves on: its next item by `shift`
    // list positions. The list must repeat itself over what the moving
    // classes scan, with a period that divides every shift; then a state of a
    // later round scans what its twin in this round scans, the moving classes'
    // items shifted by whole rounds, as long as each keeps its whole window and
    // the classes that move apart (or move while others stand) never overlap.
    const qsizetype classes = _classes.count();
    std::vector<qsizetype> &shifts = _scratchShifts;
    shifts.assign(size_t(classes), 0);
    qsizetype period = 0;
    qsizetype first = std::numeric_limits<qsizetype>::max();
    qint64 rounds = std::numeric_limits<qint64>::max();
    for (qsizetype c = 0; c < classes; ++c) {
        const std::span<const qsizetype> positions = _classes.positions(c);
        const qint64 count = qint64(positions.size());
        const qint64 start = from[size_t(c)];
        const qint64 taken = to[size_t(c)] - start;
        if (taken == 0)
            continue; // it stands: its window stays as it is
        if (to[size_t(c)] >= count)
            return 0;
        shifts[size_t(c)] = positions[size_t(to[size_t(c)])] - positions[size_t(start)];
        period = std::gcd(period, shifts[size_t(c)]);
        first = std::min(first, positions[size_t(start)]);
        // start + (rounds + 1) × taken + window ≤ count: the whole window,
        // also in the state after the last round skipped.
        rounds = std::min(rounds, (count - _windows[size_t(c)] - start) / taken - 1);
    }
    if (period == 0 || rounds < 1)
        return 0;

    // The rounds go as far as the windows of their moving classes stay where
    // the list repeats itself with `period`, from the first of those items on.
    const auto reach = [&](qint64 skipped) {
        qsizetype last = 0;
        for (qsizetype c = 0; c < classes; ++c) {
            const qint64 taken = to[size_t(c)] - from[size_t(c)];
            if (taken > 0)
                last = std::max(last, _classes.positions(c)[size_t(from[size_t(c)] + (skipped + 1) * taken
                                                                   + _windows[size_t(c)] - 1)]);
        }
        return last;
    };
    const qsizetype repeating = repeatsUpTo(first, period, reach(rounds));
    if (reach(1) > repeating)
        return 0;

    // Per state of the round (decoded last: the tests above are cheaper) and
    // pair of classes that shift differently: their windows lie apart, and
    // stay apart while the gap closes.
    std::vector<qint32> &twin = _scratchTwin;
    for (const qint32 state : round) {
        decode(state, twin);
        // The positions of the first and last item of the window of class
        // `c`; {-1, -1} when none is left.
        const auto window = [&](qsizetype c) {
            const std::span<const qsizetype> positions = _classes.positions(c);
            const qsizetype next = twin[size_t(c)];
            const qsizetype end = std::min<qsizetype>(qsizetype(positions.size()), next + _windows[size_t(c)]);
            return next < end ? std::pair(positions[size_t(next)], positions[size_t(end - 1)])
                              : std::pair<qsizetype, qsizetype>(-1, -1);
        };
        for (qsizetype a = 0; a < classes; ++a) {
            const auto [aFirst, aLast] = window(a);
            if (aFirst < 0)
                continue;
            for (qsizetype b = a + 1; b < classes; ++b) {
                if (shifts[size_t(a)] == shifts[size_t(b)])
                    continue;
                const auto [bFirst, bLast] = window(b);
                if (bFirst < 0)
                    continue;
                // `gap` positions between the earlier window's last item and
                // the later's first, closing by `closing` a round.
                qint64 gap = 0;
                qint64 closing = 0;
                if (aLast < bFirst) {
                    gap = bFirst - aLast;
                    closing = shifts[size_t(a)] - shifts[size_t(b)];
                } else if (bLast < aFirst) {
                    gap = aFirst - bLast;
                    closing = shifts[size_t(b)] - shifts[size_t(a)];
                } else {
                    return 0;
                }
                if (closing > 0)
                    rounds = std::min(rounds, (gap - 1) / closing);
            }
        }
        if (rounds < 1)
            return 0;
    }

    qint64 low = 1;
    qint64 high = rounds;
    while (low < high) {
        const qint64 middle = low + (high - low + 1) / 2;
        if (reach(middle) <= repeating)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

std::optional<MVXPackTrialMemo::Rounds> MVXPackTrialMemo::roundsAhead(qint32 link, Codes codes)
{
    if (_windows.empty())
        return std::nullopt;
    const Link here = _links[size_t(link)];
    const qint32 sequence = listSequenceOf(here.state);
    // Back along the path, page by page, while every page was packed by its
    // scan sequence: a state with the same scan sequence may start a round.
    std::vector<qint32> &path = _scratchPath; // the states from here back, the earliest last
    path.clear();
    qint32 child = link;
    for (qint32 pages = 1; pages <= kMaxRoundPages; ++pages) {
        const qint32 parent = _links[size_t(child)].parent;
        if (parent < 0)
            return std::nullopt;
        const Link earlier = _links[size_t(parent)];
        if (_links[size_t(child)].depth != earlier.depth + 1
            || !pagedBySequence(earlier.state, _links[size_t(child)].state, codes))
            return std::nullopt;
        path.push_back(earlier.state);
        if (listSequenceOf(earlier.state) == sequence) {
            // The nearest such state only: a round from further back is
            // seldom possible when the shortest is not.
            decode(earlier.state, _scratchEarlier);
            decode(here.state, _scratchTaken);
            const qint64 rounds = roundsAfter(_scratchEarlier, _scratchTaken, path);
            if (rounds < 1)
                return std::nullopt;
            _scratchNext = _scratchTaken;
            for (size_t c = 0; c < _scratchNext.size(); ++c)
                _scratchNext[c] += qint32(rounds * (_scratchTaken[c] - _scratchEarlier[c]));
            return Rounds{stateOf(_scratchNext), qint32(here.depth + rounds * pages)};
        }
        child = parent;
    }
    return std::nullopt;
}

void MVXPackTrialMemo::walk(qint32 start, Codes codes, double bound, std::vector<double> &scores)
{
    // The code at `index` needs `pages` (or `failed`) from the start: scored,
    // and every state of its path learns how many it needs from there.
    const auto finish = [&](qint32 link, qsizetype index, qint32 pages) {
        if (pages != failed) {
            scores[size_t(index)] = double(pages) + _firstEmpty[size_t(index)];
            bound = std::min(bound, scores[size_t(index)]);
        }
        for (qint32 at = link; at >= 0; at = _links[size_t(at)].parent) {
            if (Step *step = stepOf(index, _links[size_t(at)].state))
                codeStepOf(*step, index).pages = pages == failed ? failed : pages - _links[size_t(at)].depth;
        }
    };
    // The code at `index` cannot come at or below the bound, going on to
    // `next`, `depth` pages from the start, with at least `more` pages to go:
    // it stops, and every state of its path learns how many pages it needs at
    // least from there, and where a later walk from there may go on.
    const auto giveUp = [&](qint32 link, qsizetype index, qint32 next, qint32 depth, qint64 more) {
        for (qint32 at = link; at >= 0; at = _links[size_t(at)].parent) {
            Step *step = stepOf(index, _links[size_t(at)].state);
            if (!step)
                continue;
            CodeStep &known = codeStepOf(*step, index);
            const qint32 onward = depth - _links[size_t(at)].depth;
            known.atLeast = std::max(known.atLeast, qint32(qint64(onward) + more));
            known.jump = next;
            known.jumpPages = onward;
        }
    };
    // Codes going on to `state`, `depth` pages from the start, after `link`:
    // those that meet at a state walk on together.
    const auto goOn = [&](size_t firstChild, qint32 link, qint32 state, qint32 depth, Codes part) {
        const auto together = std::find_if(_walkers.begin() + qsizetype(firstChild), _walkers.end(),
                                           [&](const Walker &other) {
                                               const Link &at = _links[size_t(other.link)];
                                               return at.state == state && at.depth == depth;
                                           });
        if (together != _walkers.end()) {
            together->codes |= part;
            return;
        }
        _links.push_back(Link{state, depth, link});
        _walkers.push_back(Walker{qint32(_links.size()) - 1, part});
    };

    _links.assign(1, Link{start, 0, -1});
    _walkers.assign(1, Walker{0, codes});
    _firstEmpty.assign(size_t(_codes.size()), 0.0);
    while (!_walkers.empty()) {
        const Walker walker = _walkers.back();
        _walkers.pop_back();
        const Link link = _links[size_t(walker.link)];
        if (_stateDone[size_t(link.state)])
            continue; // only the start can be: nothing is left to pack
        const size_t firstChild = _walkers.size();

        // Codes that know how many pages they need from here are done; codes
        // that walked on from here before and gave up skip what they walked.
        Codes pending = walker.codes;
        for (qint32 s = _stateSteps[size_t(link.state)]; s >= 0; s = _steps[size_t(s)].nextStep) {
            const Step &step = _steps[size_t(s)];
            forEachCode(step.codes & pending, [&](qsizetype index) {
                const CodeStep known = codeStepOf(step, index);
                if (link.depth == 0) {
                    if (known.pages == failed) {
                        pending &= ~bit(index);
                        return;
                    }
                    _firstEmpty[size_t(index)] = 1.0 - step.occupancy;
                    if (known.pages > 0) {
                        finish(walker.link, index, known.pages);
                        pending &= ~bit(index);
                        return;
                    }
                    // A trial that gave up earlier may already know that it cannot win.
                    if (double(known.atLeast) + _firstEmpty[size_t(index)] > bound) {
                        pending &= ~bit(index);
                        return;
                    }
                } else if (known.pages != 0) {
                    finish(walker.link, index, known.pages == failed ? failed : link.depth + known.pages);
                    pending &= ~bit(index);
                    return;
                } else if (double(link.depth + known.atLeast) + _firstEmpty[size_t(index)] > bound) {
                    // What an earlier walk learnt from here is enough to stop;
                    // the states before learn it too, and its jump.
                    if (known.jump >= 0)
                        giveUp(link.parent, index, known.jump, link.depth + known.jumpPages,
                               known.atLeast - known.jumpPages);
                    pending &= ~bit(index);
                    return;
                }
                if (known.jump >= 0) {
                    goOn(firstChild, walker.link, known.jump, link.depth + known.jumpPages, bit(index));
                    pending &= ~bit(index);
                }
            });
        }
        if (!pending)
            continue;
        // Rounds of the list that repeat pages already walked are skipped; a
        // code that cannot come at or below the bound from beyond them stops.
        if (const std::optional<Rounds> rounds = roundsAhead(walker.link, pending)) {
            // Every size the rounds take keeps its window beyond them: items are left.
            const qint64 more = pagesAtLeast(rounds->state);
            forEachCode(pending, [&](qsizetype index) {
                if (double(qint64(rounds->depth) + more) + _firstEmpty[size_t(index)] > bound) {
                    giveUp(walker.link, index, rounds->state, rounds->depth, more);
                    pending &= ~bit(index);
                }
            });
            if (pending)
                goOn(firstChild, walker.link, rounds->state, rounds->depth, pending);
            continue;
        }
        makeSteps(link.state, pending);

        // The others go on to where their pages lead.
        for (qint32 s = _stateSteps[size_t(link.state)]; s >= 0; s = _steps[size_t(s)].nextStep) {
            const Step &step = _steps[size_t(s)];
            Codes part = step.codes & pending;
            if (!part)
                continue;
            if (step.next == failed) {
                forEachCode(part, [&](qsizetype index) { finish(walker.link, index, failed); });
                continue;
            }
            if (link.depth == 0)
                forEachCode(part, [&](qsizetype index) { _firstEmpty[size_t(index)] = 1.0 - step.occupancy; });
            const qint32 depth = link.depth + 1;
            if (_stateDone[size_t(step.next)]) {
                forEachCode(part, [&](qsizetype index) { finish(walker.link, index, depth); });
                continue;
            }
            // No page holds more item area than the bin has, so the pages
            // still needed are at least the area left over the bin's area (the
            // margin keeps rounding from overstating it). Pages so far plus
            // that never shrinks along a chain, so a jump may skip the test. A
            // code that can no longer come at or below the bound stops; what
            // it walked stays known.
            const qint64 more = pagesAtLeast(step.next);
            forEachCode(part, [&](qsizetype index) {
                if (double(qint64(depth) + more) + _firstEmpty[size_t(index)] > bound) {
                    giveUp(walker.link, index, step.next, depth, more);
                    part &= ~bit(index);
                }
            });
            if (part)
                goOn(firstChild, walker.link, step.next, depth, part);
        }
    }
}

double MVXPackTrialMemo::score(qsizetype index, std::span<const qint32> taken)
{
    std::vector<double> scores(size_t(_codes.size()), infinity);
    if (index < kMaxCodes)
        walk(stateOf(taken), bit(index), infinity, scores);
    return scores[size_t(index)];
}

qsizetype MVXPackTrialMemo::choose(std::span<const qint32> taken)
{
    // Every later choice starts at or beyond `taken`.
    if (_steps.size() >= kStepsWorthForgetting && _steps.size() > 2 * _stepsAtLastForgetting)
        forgetStatesBehind(taken);
    const qint32 state = stateOf(taken);
    const qsizetype codes = _codes.size();
    std::vector<double> scores(size_t(codes), infinity);
    // Trials already known cost nothing and bound the others. A trial that
    // gives up scores above the bound and cannot be chosen, so the order of
    // the trials changes no choice.
    double bound = infinity;
    Codes unknown = 0;
    for (qsizetype index = 0; index < std::min(codes, kMaxCodes); ++index) {
        Step *step = stepOf(index, state);
        const qint32 pages = step ? codeStepOf(*step, index).pages : 0;
        if (pages == 0) {
            unknown |= bit(index);
        } else if (pages != failed) {
            // Summed as a walked trial's score is (pages + first empty
            // share), so that codes which tie score exactly alike.
            scores[size_t(index)] = double(pages) + (1.0 - step->occupancy);
            bound = std::min(bound, scores[size_t(index)]);
        }
    }
    walk(state, unknown, bound, scores);

    // In list order, a later code only with a strictly lower score.
    double best = infinity;
    qsizetype chosen = -1;
    for (qsizetype index = 0; index < codes; ++index) {
        if (scores[size_t(index)] < best) {
            best = scores[size_t(index)];
            chosen = index;
        }
    }
    return chosen;
}

std::vector<MVXPackLayoutAlgorithm::Placement> MVXPackTrialMemo::packPage(qsizetype index, std::span<qint32> taken)
{
    MVXPackLayoutAlgorithm *packer = _packers[size_t(index)].get();
    if (!packer)
        return {};
    countPackerCall();
    if (!packer->packSizeClasses(_classes, taken, _codes.at(index), _pageSize, _spacing, _mayBeFlipped))
        return {};
    return packer->placements();
}

void MVXPackTrialMemo::forgetStatesBehind(std::span<const qint32> frontier)
{
    const qint32 states = qint32(_stateArea.size());
    std::vector<qint32> &newId = _newIds;
    newId.assign(size_t(states), -1);
    qint32 kept = 0;
    for (qint32 state = 0; state < states; ++state) {
        decode(state, _scratchTaken);
        bool ahead = true;
        for (size_t c = 0; c < frontier.size() && ahead; ++c)
            ahead = _scratchTaken[c] >= frontier[c];
        if (ahead)
            newId[size_t(state)] = kept++;
    }

    // The steps of the states kept, into the spare lists (which keep their
    // memory from the last time); what a kept step leads to lies further
    // down its chain, so it is kept too. Lists keep their order.
    std::vector<Step> &steps = _spareSteps;
    std::vector<CodeStep> &codeSteps = _spareCodeSteps;
    std::vector<qint32> &stateSteps = _spareStateSteps;
    steps.clear();
    codeSteps.clear();
    stateSteps.assign(size_t(kept), -1);
    for (qint32 state = 0; state < states; ++state) {
        const qint32 id = newId[size_t(state)];
        if (id < 0)
            continue;
        qint32 *last = &stateSteps[size_t(id)];
        for (qint32 s = _stateSteps[size_t(state)]; s >= 0; s = _steps[size_t(s)].nextStep) {
            Step step = _steps[size_t(s)];
            if (step.next >= 0)
                step.next = newId[size_t(step.next)];
            const qint32 count = std::popcount(step.codes);
            const auto first = _codeSteps.begin() + step.codeSteps;
            for (auto known = first; known != first + count; ++known) {
                CodeStep kept = *known;
                if (kept.jump >= 0)
                    kept.jump = newId[size_t(kept.jump)];
                codeSteps.push_back(kept);
            }
            step.codeSteps = qint32(codeSteps.size()) - count;
            step.nextStep = -1;
            *last = qint32(steps.size());
            steps.push_back(step);
            last = &steps.back().nextStep;
        }
    }
    _steps.swap(steps);
    _codeSteps.swap(codeSteps);
    _stateSteps.swap(stateSteps);

    for (qint32 state = 0; state < states; ++state) {
        const qint32 id = newId[size_t(state)];
        if (id < 0 || id == state)
            continue;
        std::copy_n(_stateWords.begin() + qsizetype(size_t(state) * _wordsPerState), _wordsPerState,
                    _stateWords.begin() + qsizetype(size_t(id) * _wordsPerState));
        _stateArea[size_t(id)] = _stateArea[size_t(state)];
        _stateDone[size_t(id)] = _stateDone[size_t(state)];
        _stateSequence[size_t(id)] = _stateSequence[size_t(state)];
    }
    _stateWords.resize(size_t(kept) * _wordsPerState);
    _stateArea.resize(size_t(kept));
    _stateDone.resize(size_t(kept));
    _stateSequence.resize(size_t(kept));
    _table.assign(std::bit_ceil(std::max<size_t>(64, 4 * size_t(kept))), -1);
    const size_t mask = _table.size() - 1;
    for (qint32 state = 0; state < kept; ++state) {
        const std::span<const quint64> words(_stateWords.data() + size_t(state) * _wordsPerState, _wordsPerState);
        size_t at = size_t(hashWords(words)) & mask;
        while (_table[at] >= 0)
            at = (at + 1) & mask;
        _table[at] = state;
    }
    _stepsAtLastForgetting = _steps.size();
}
