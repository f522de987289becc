#include "MVXPackTrialMemo.h"

#include "platform/Assert.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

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
    for (const MVXPackAlgorithmCode code : codes) {
        std::unique_ptr<MVXPackLayoutAlgorithm> packer = MVXPackLayoutAlgorithm::packerForFamily(code);
        FOLVIO_CHECK(packer, "unexpected algorithm type", {});
        _packers.push_back(std::move(packer));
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

MVXPackTrialMemo::Step *MVXPackTrialMemo::findStep(qsizetype index, qint32 state, bool insert)
{
    // Keep the table at most half full.
    if (insert && 2 * (_stepCount + 1) > _stepTable.size()) {
        std::vector<StepSlot> old(std::max<size_t>(64, 2 * _stepTable.size()));
        old.swap(_stepTable);
        _stepCount = 0;
        for (const StepSlot &slot : old) {
            if (slot.key != 0)
                *findStepByKey(slot.key, true) = slot.step;
        }
    }
    return findStepByKey(quint64(state) * quint64(_codes.size()) + quint64(index) + 1, insert);
}

MVXPackTrialMemo::Step *MVXPackTrialMemo::findStepByKey(quint64 key, bool insert)
{
    if (_stepTable.empty())
        return nullptr;
    const size_t mask = _stepTable.size() - 1;
    size_t slot = size_t(hashWords(std::span<const quint64>(&key, 1))) & mask;
    for (; _stepTable[slot].key != 0; slot = (slot + 1) & mask) {
        if (_stepTable[slot].key == key)
            return &_stepTable[slot].step;
    }
    if (!insert)
        return nullptr;
    _stepTable[slot].key = key;
    ++_stepCount;
    return &_stepTable[slot].step;
}

MVXPackTrialMemo::Step MVXPackTrialMemo::stepFrom(qsizetype index, qint32 state)
{
    Step &known = *findStep(index, state, true);
    if (known.next != unpacked)
        return known;

    Step step;
    step.next = failed;
    MVXPackLayoutAlgorithm *packer = _packers[size_t(index)].get();
    if (packer && !_stateDone[size_t(state)]) {
        decode(state, _scratchTaken);
        countPackerCall();
        if (packer->packSizeClasses(_classes, _scratchTaken, _codes.at(index), _pageSize, _spacing, _mayBeFlipped)
            && !packer->placements().empty()) {
            step.occupancy = packer->occupancyRate();
            step.next = stateOf(_scratchTaken);
        }
    }
    if (step.next == failed)
        step.pages = failed;
    known = step;
    return step;
}

double MVXPackTrialMemo::score(qsizetype index, std::span<const qint32> taken)
{
    return scoreFrom(index, stateOf(taken), infinity);
}

double MVXPackTrialMemo::scoreFrom(qsizetype index, qint32 state, double bound)
{
    const Step first = stepFrom(index, state);
    if (first.next == failed)
        return infinity;
    const double firstEmpty = 1.0 - first.occupancy;
    // A trial that gave up earlier may already know that it cannot win.
    if (first.pages == 0 && double(first.atLeast) + firstEmpty > bound)
        return infinity;

    // Follow the chain to a state whose page count is known, or to the end.
    // Parts walked before by a trial that gave up are skipped in one jump.
    _chain.clear();
    qint32 at = state;
    qint32 depth = 0; // pages from `state` to `at`
    qint32 pages = 0;
    while (true) {
        const Step step = stepFrom(index, at);
        if (step.pages != 0) {
            pages = step.pages == failed ? failed : depth + step.pages;
            break;
        }
        _chain.push_back(ChainLink{at, depth});
        if (step.jump >= 0) {
            depth += step.jumpPages;
            at = step.jump;
            continue;
        }
        ++depth;
        if (_stateDone[size_t(step.next)]) {
            pages = depth;
            break;
        }
        // No page holds more item area than the bin has, so the pages still
        // needed are at least the area left over the bin's area (the margin
        // keeps rounding from overstating it). Pages so far plus that never
        // shrinks along a chain, so a jump may skip the test. A trial that
        // can no longer beat the bound stops; what it walked stays known.
        qint64 more = 1;
        if (std::isfinite(_binArea) && _binArea > 0.0)
            more = std::max<qint64>(1, qint64(std::ceil(_stateArea[size_t(step.next)] / _binArea - 1e-9)));
        if (double(qint64(depth) + more) + firstEmpty > bound) {
            for (const ChainLink &link : _chain) {
                Step *onChain = findStep(index, link.state, false);
                onChain->atLeast = std::max(onChain->atLeast, qint32(qint64(depth - link.depth) + more));
                onChain->jump = step.next;
                onChain->jumpPages = depth - link.depth;
            }
            return infinity;
        }
        at = step.next;
    }

    for (const ChainLink &link : _chain)
        findStep(index, link.state, false)->pages = pages == failed ? failed : pages - link.depth;
    return pages == failed ? infinity : double(pages) + firstEmpty;
}

qsizetype MVXPackTrialMemo::choose(std::span<const qint32> taken)
{
    const qint32 state = stateOf(taken);
    const size_t codes = size_t(_codes.size());
    std::vector<double> scores(codes, infinity);
    // Trials already known first: they cost nothing and bound the others.
    // A trial that gives up scores above the bound and cannot be chosen, so
    // the order of the trials changes no choice.
    double bound = infinity;
    std::vector<char> known(codes, false);
    for (size_t i = 0; i < codes; ++i) {
        const Step *step = findStep(qsizetype(i), state, false);
        if (step && step->next != unpacked && step->pages != 0) {
            known[i] = true;
            scores[i] = scoreFrom(qsizetype(i), state, infinity);
            bound = std::min(bound, scores[i]);
        }
    }
    for (size_t i = 0; i < codes; ++i) {
        if (!known[i]) {
            scores[i] = scoreFrom(qsizetype(i), state, bound);
            bound = std::min(bound, scores[i]);
        }
    }

    // In list order, a later code only with a strictly lower score.
    double best = infinity;
    qsizetype chosen = -1;
    for (size_t i = 0; i < codes; ++i) {
        if (scores[i] < best) {
            best = scores[i];
            chosen = qsizetype(i);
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
