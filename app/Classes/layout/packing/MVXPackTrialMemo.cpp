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
// Below this many steps the memo keeps the states the layout has passed.
constexpr size_t kStepsWorthForgetting = 4096;
// How many pages back a walk looks for the start of a cycle.
constexpr qint32 kMaxCyclePages = 32;

std::atomic<quint64> packingCalls{0};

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
    : _codes(codes), _pageSize(pageSize), _spacing(spacing), _mayBeFlipped(mayBeFlipped), _classes(classes),
      _states(classes), _records(classes, _states)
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
    _scratchShift.assign(size_t(classes.count()), 0);
}

MVXPackTrialMemo::~MVXPackTrialMemo() = default;

qint32 MVXPackTrialMemo::stateOf(std::span<const qint32> taken)
{
    const qint32 state = _states.find(taken);
    _stateSteps.resize(size_t(_states.size()), -1);
    return state;
}

qint32 MVXPackTrialMemo::stateAfter(qint32 state, std::span<const Taking> takings, qint64 times)
{
    const qint32 next = _states.after(state, takings, times);
    _stateSteps.resize(size_t(_states.size()), -1);
    return next;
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

qint32 MVXPackTrialMemo::recordFor(qsizetype index, qint32 state)
{
    MVXPackLayoutAlgorithm *packer = _packers[size_t(index)].get();
    // With only the first item competing, every page depends on the order.
    if (!packer || MVXPackAlgorithm::isFirstItemMode(_codes.at(index)))
        return -1;
    const qint32 found = _records.find(index, state, _scratchUsedUp, _scratchUsedUpHash);
    if (found >= 0)
        return found;

    // None holds: the page is packed, and the record kept.
    _states.decode(state, _scratchTaken);
    countPackerCall();
    _scratchNext = _scratchTaken;
    const bool packed =
        packer->packSizeClasses(_classes, _scratchNext, _codes.at(index), _pageSize, _spacing, _mayBeFlipped);
    return _records.add(index, _scratchUsedUp, _scratchUsedUpHash, _scratchTaken, _scratchNext,
                        packed && !packer->placements().empty(), *packer);
}

void MVXPackTrialMemo::makeSteps(qint32 state, Codes codes)
{
    // Few codes: their pages are found by looking through those found.
    std::vector<Page> &pages = _scratchPages;
    pages.clear();
    _states.usedUp(state, _scratchUsedUp);
    _scratchUsedUpHash = MVXPackStates::hashWords(_scratchUsedUp);
    _scratchRecords.assign(size_t(_codes.size()), -1);
    forEachCode(codes, [&](qsizetype index) {
        if (stepOf(index, state))
            return;
        std::optional<double> occupancy;
        qint32 next = failed;
        const qint32 record = recordFor(index, state);
        if (record >= 0) {
            const Record &shared = _records[record];
            if (shared.placed) {
                occupancy = shared.occupancy;
                next = stateAfter(state, _records.takings(shared));
            }
        } else {
            _states.decode(state, _scratchNext);
            occupancy = packTrialPage(index, _scratchNext);
            if (occupancy)
                next = stateOf(_scratchNext);
        }
        _scratchRecords[size_t(index)] = record;
        const double full = occupancy.value_or(0.0);
        const auto same = std::find_if(pages.begin(), pages.end(),
                                       [&](const Page &page) { return page.next == next && page.occupancy == full; });
        if (same != pages.end())
            same->codes |= bit(index);
        else
            pages.push_back(Page{bit(index), next, full});
    });
    for (const Page &page : pages) {
        Step step;
        step.codes = page.codes;
        step.next = page.next;
        step.occupancy = page.occupancy;
        step.codeSteps = qint32(_codeSteps.size());
        CodeStep known;
        known.pages = page.next == failed ? failed : 0;
        forEachCode(page.codes, [&](qsizetype index) {
            known.record = _scratchRecords[size_t(index)];
            _codeSteps.push_back(known);
        });
        step.nextStep = _stateSteps[size_t(state)];
        _stateSteps[size_t(state)] = qint32(_steps.size());
        _steps.push_back(step);
    }
}

qint64 MVXPackTrialMemo::pagesAtLeast(qint32 state) const
{
    // No page holds more item area than the bin has (the margin keeps
    // rounding, of the area left too, from overstating what is left).
    if (!std::isfinite(_binArea) || _binArea <= 0.0)
        return 1;
    return std::max<qint64>(1, qint64(std::ceil(_states.areaLeft(state) / _binArea - 1e-6)));
}

const MVXPackTrialMemo::Record &MVXPackTrialMemo::recordAt(qsizetype index, qint32 state)
{
    return _records[codeStepOf(*stepOf(index, state), index).record];
}

qint64 MVXPackTrialMemo::cyclesTaking(std::span<const qint32> path, qint32 pages, qsizetype index)
{
    qint64 cycles = std::numeric_limits<qint32>::max();
    for (qint32 j = 0; j < pages; ++j) {
        const Record &record = recordAt(index, path[size_t(j)]);
        for (const Taking &taking : _records.takings(record)) {
            const qint32 shift = _scratchShift[size_t(taking.sizeClass)];
            if (shift == 0)
                continue; // as it was
            if (taking.exhausted)
                return 0;
            const qint64 left =
                qint64(_states.itemsOf(taking.sizeClass)) - _states.countOf(path[size_t(j)], taking.sizeClass);
            cycles = std::min(cycles, (left - taking.count) / shift);
        }
    }
    return std::max<qint64>(0, cycles);
}

qint64 MVXPackTrialMemo::cyclesTying(std::span<const qint32> path, qint32 pages, qsizetype index, qint64 cycles)
{
    // Cycle by cycle, up to the first where a tie comes out otherwise. Ties
    // of classes the cycle does not take come out as they did.
    for (qint32 j = 0; j < pages && cycles > 0; ++j) {
        const Record &record = recordAt(index, path[size_t(j)]);
        if (std::ranges::none_of(_records.ties(record), [&](const MVXPackRecords::Tie &tie) {
                return _scratchShift[size_t(tie.winner)] != 0 || _scratchShift[size_t(tie.loser)] != 0;
            }))
            continue;
        for (qint64 k = 1; k <= cycles; ++k) {
            const auto shifted = [&](qint32 c) {
                return qint64(_states.countOf(path[size_t(j)], c)) + k * _scratchShift[size_t(c)];
            };
            if (!_records.tiesHold(record, shifted))
                cycles = k - 1;
        }
    }
    return cycles;
}

std::optional<MVXPackTrialMemo::Skip> MVXPackTrialMemo::cyclesAhead(qint32 link, qsizetype lead, Codes codes)
{
    const Link here = _links[size_t(link)];
    const Step *step = stepOf(lead, here.state);
    const qint32 record = step ? codeStepOf(*step, lead).record : -1;
    if (record < 0)
        return std::nullopt;
    // Back along the path, page by page, while the lead took its page from a
    // record: a state where it took the same one may start a cycle, if every
    // other code took its pages from records too.
    std::vector<qint32> &path = _scratchPath; // the states from here back, the earliest last
    path.assign(1, here.state);
    qint32 child = link;
    qint32 pages = 0;
    for (;;) {
        if (++pages > kMaxCyclePages)
            return std::nullopt;
        const qint32 parent = _links[size_t(child)].parent;
        if (parent < 0 || _links[size_t(child)].depth != _links[size_t(parent)].depth + 1)
            return std::nullopt;
        const qint32 earlier = _links[size_t(parent)].state;
        const Step *from = stepOf(lead, earlier);
        const qint32 id = from && from->next == path.back() ? codeStepOf(*from, lead).record : -1;
        if (id < 0)
            return std::nullopt;
        path.push_back(earlier);
        if (id == record)
            break;
        child = parent;
    }
    for (size_t j = 1; j < path.size(); ++j) {
        bool byRecords = true;
        forEachCode(codes & ~bit(lead), [&](qsizetype index) {
            const Step *from = stepOf(index, path[j]);
            byRecords = byRecords && from && from->next == path[j - 1] && codeStepOf(*from, index).record >= 0;
        });
        if (!byRecords)
            return std::nullopt;
    }

    // The cycle's states, first to last, then this one; what a cycle takes.
    std::reverse(path.begin(), path.end());
    // The lead's records of the cycle's pages, summed per class.
    for (const Taking &taking : _cycleTakings)
        _scratchShift[size_t(taking.sizeClass)] = 0;
    _cycleTakings.clear();
    for (qint32 j = 0; j < pages; ++j) {
        for (const Taking &taking : _records.takings(recordAt(lead, path[size_t(j)]))) {
            qint32 &shift = _scratchShift[size_t(taking.sizeClass)];
            if (shift == 0)
                _cycleTakings.push_back(Taking{taking.sizeClass, 0, false});
            shift += taking.count;
        }
    }
    // Whole cycles more, as far as every class the cycle takes keeps an item
    // at every state of it, so that no other class gets used up.
    qint64 cycles = std::numeric_limits<qint32>::max() / pages;
    for (Taking &taking : _cycleTakings) {
        taking.count = _scratchShift[size_t(taking.sizeClass)];
        const qint64 left =
            qint64(_states.itemsOf(taking.sizeClass)) - _states.countOf(path[size_t(pages - 1)], taking.sizeClass);
        cycles = std::min(cycles, (left - 1) / taking.count);
    }
    // And as far as every code's records hold: their takings, which are
    // quickly counted, then their ties, cycle by cycle up to that.
    forEachCode(codes, [&](qsizetype index) {
        if (cycles > 0)
            cycles = std::min(cycles, cyclesTaking(path, pages, index));
    });
    forEachCode(codes, [&](qsizetype index) {
        if (cycles > 0)
            cycles = cyclesTying(path, pages, index, cycles);
    });
    if (cycles < 1)
        return std::nullopt;
    return Skip{stateAfter(path.back(), _cycleTakings, cycles), qint32(here.depth + cycles * pages)};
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
        if (_states.isDone(link.state))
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
            // Pages that repeat a cycle of pages walked just before are
            // skipped, as many cycles as hold; the last of them may take
            // what is left.
            qint32 next = step.next;
            qint32 depth = link.depth + 1;
            if (!_states.isDone(next)) {
                if (const std::optional<Skip> skip = cyclesAhead(walker.link, std::countr_zero(part), part)) {
                    next = skip->state;
                    depth = skip->depth;
                }
            }
            if (_states.isDone(next)) {
                forEachCode(part, [&](qsizetype index) { finish(walker.link, index, depth); });
                continue;
            }
            // No page holds more item area than the bin has, so the pages
            // still needed are at least the area left over the bin's area (the
            // margin keeps rounding from overstating it). Pages so far plus
            // that never shrinks along a chain, so a jump may skip the test. A
            // code that can no longer come at or below the bound stops; what
            // it walked stays known.
            const qint64 more = pagesAtLeast(next);
            forEachCode(part, [&](qsizetype index) {
                if (double(qint64(depth) + more) + _firstEmpty[size_t(index)] > bound) {
                    giveUp(walker.link, index, next, depth, more);
                    part &= ~bit(index);
                }
            });
            if (part)
                goOn(firstChild, walker.link, next, depth, part);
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
    const qint32 states = _states.size();
    const std::vector<qint32> &newId = _states.forgetBehind(frontier);

    // The steps of the states kept, into the spare lists (which keep their
    // memory from the last time); what a kept step leads to lies further
    // down its chain, so it is kept too. Lists keep their order.
    std::vector<Step> &steps = _spareSteps;
    std::vector<CodeStep> &codeSteps = _spareCodeSteps;
    std::vector<qint32> &stateSteps = _spareStateSteps;
    steps.clear();
    codeSteps.clear();
    stateSteps.assign(size_t(_states.size()), -1);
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
    _stepsAtLastForgetting = _steps.size();
}
