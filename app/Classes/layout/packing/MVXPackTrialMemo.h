#pragma once

#include "layout/packing/MVXPackAlgorithmCode.h"
#include "layout/packing/MVXPackLayoutAlgorithm.h"
#include "layout/packing/MVXSizeClasses.h"
#include "layout/packing/MVXSizeQueue.h"

#include <QList>
#include <QSizeF>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// The trials of MVXPackTrials over one grouped list, each page packed once.
//
// What is left of the list is a state: a count of items taken per size class
// (MVXSizeClasses). A trial is a chain of states, one page of one code after
// another, and the page a code packs depends on the state alone. So every
// (state, code) page is remembered with the state it leads to, and once a
// chain has been followed to its end every state on it knows how many pages
// the code still needs from there. The trials for the next page of a layout
// then mostly walk chains already known: the winner's own continuation, and
// that of every code whose first page took the same items.
//
// Four things keep long lists fast and small:
//   - A page depends on a state only through what the packer can meet of it
//     (MVXSizeQueue::appendScanSequence, as far as the most items of each size
//     that fit a page reach): pages are packed once per code and such
//     sequence, and every other state with the same sequence takes its page
//     from there.
//   - Codes that pack a state alike walk on together: the chains of all codes
//     still in question are followed at once, and part only where their pages
//     differ, so that codes which pack alike (many do, on lists of a few
//     sizes) cost one walk.
//   - Where the list repeats itself (a template's sizes over and over), a
//     chain comes back to the same scan sequence a few pages on, shifted by
//     whole rounds of the list: the walk skips as many such rounds as the list
//     goes on repeating, instead of walking each page of them.
//   - States the layout has passed (that leave an item the layout has placed)
//     are never met again: they and their steps go whenever the steps have
//     doubled since the last time, so that the memo holds what lies ahead of
//     the layout, not every trial it ever made.
//
// States are stored bit-packed (each class's count in as many bits as its
// item count needs), so that lists of thousands of distinct sizes stay small.
class MVXPackTrialMemo
{
public:
    using Spacing = MVXPackLayoutAlgorithm::LayoutSpacing;

    // At most this many codes take part in the trials.
    static constexpr qsizetype kMaxCodes = 64;

    // `classes` must outlive the memo. A code of an unknown family is logged
    // ("unexpected algorithm type") and never packs anything; codes beyond
    // kMaxCodes are a broken precondition and never pack anything either.
    MVXPackTrialMemo(const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize, const Spacing &spacing,
                     bool mayBeFlipped, const MVXSizeClasses &classes);
    ~MVXPackTrialMemo();

    // The trial score of the code at `index` for what `taken` leaves: pages +
    // (1 − the covered share of the first page); +infinity when some page of
    // the trial receives nothing or nothing is left.
    double score(qsizetype index, std::span<const qint32> taken);
    // The index of the code with the lowest score (the first of equal
    // scores); -1 when no code packs everything left.
    qsizetype choose(std::span<const qint32> taken);

    // Packs the next page with the code at `index`, counting what it places
    // in `taken`; the placements are those of the packer (list positions of
    // the grouped list, places on the page). Empty for an unknown family.
    std::vector<MVXPackLayoutAlgorithm::Placement> packPage(qsizetype index, std::span<qint32> taken);

    // Pages packed by all memos since the process started, and a way for
    // other packings of the trials to be counted with them. Any thread.
    static quint64 packerCalls();
    static void countPackerCall();

private:
    using Codes = quint64; // a set of code indexes, one bit each
    static constexpr qint32 unpacked = -1;
    static constexpr qint32 failed = -2;

    // What one code knows of its chain from one state.
    struct CodeStep
    {
        qint32 pages = 0;     // pages the code needs from here; 0: not known yet; `failed`: never done
        qint32 atLeast = 0;   // while pages is not known: fewer pages are known to be impossible
        qint32 jump = -1;     // while pages is not known: a state further down the chain, or -1
        qint32 jumpPages = 0; // pages from here to `jump`, none of them the last
    };
    // The page of the codes of `codes` from one state (they pack it alike):
    // where it leads and how full it is, and what each code knows from there.
    struct Step
    {
        Codes codes = 0;
        qint32 next = unpacked; // state after the page, or `failed`
        qint32 nextStep = -1;   // in the state's list; -1: the end
        qint32 codeSteps = 0;   // first entry in _codeSteps, one per code of `codes` in index order
        double occupancy = 0.0;
        bool bySequence = false; // every code of `codes` packed it by the state's scan sequence
    };
    // What a code does from a state with a scan sequence: the counts it takes
    // per class, (class, count) pairs in _outcomeTaken, and the occupancy.
    struct Outcome
    {
        qint32 taken = 0;
        qint32 takenCount = 0;
        double occupancy = 0.0;
        bool placed = false;
    };
    // A part of a walk: a state on the path of some codes, and how far.
    struct Link
    {
        qint32 state;
        qint32 depth;  // pages from the start of the walk
        qint32 parent; // the link before it on the path; -1: the start
    };

    // Where a walk goes on after skipping rounds of the list.
    struct Rounds
    {
        qint32 state;
        qint32 depth;
    };

    qint32 stateOf(std::span<const qint32> taken);
    void decode(qint32 state, std::vector<qint32> &taken) const;
    // The step of the code at `index` from `state`; nullptr when not known.
    Step *stepOf(qsizetype index, qint32 state);
    CodeStep &codeStepOf(const Step &step, qsizetype index);
    // The steps from `state` of the codes of `codes` that have none yet,
    // packed (or taken from their scan sequence), one per page they pack.
    void makeSteps(qint32 state, Codes codes);
    // What the code at `index` packs from `taken`, counted into `taken`; the
    // occupancy, or nothing when it places nothing.
    std::optional<double> packTrialPage(qsizetype index, std::vector<qint32> &taken);
    // The number of the scan sequence of `taken` in `order`, numbered when new.
    qint32 sequenceOf(const std::vector<qint32> &taken, MVXSizeQueue::Order order);
    // The outcome (in _outcomes) of the code at `index` from states of scan
    // sequence `sequence`, found from `taken` when not known; -1 when that
    // page is `taken`'s alone.
    qint32 sharedOutcome(qsizetype index, qint32 sequence, const std::vector<qint32> &taken);
    // The number of the list-order scan sequence of `state`, numbered when new.
    qint32 listSequenceOf(qint32 state);
    // The codes of `codes` went from `state` to `next` on one page, each packed
    // by the state's scan sequence.
    bool pagedBySequence(qint32 state, qint32 next, Codes codes) const;
    // Where the codes of `codes`, at the link `link` of a walk, come after
    // skipping whole rounds of the list: the pages from an earlier state of the
    // path to this one, repeated as long as the list repeats itself and every
    // state of them keeps its whole scan window. Nothing when the path does
    // not come round or not even one more round fits.
    std::optional<Rounds> roundsAhead(qint32 link, Codes codes);
    // How many more rounds like the one from `from` to `to` (counts taken)
    // follow `to`, each state of them packed as its twin in `round` (the
    // round's states, in any order); 0 when none.
    qint64 roundsAfter(std::span<const qint32> from, std::span<const qint32> to, std::span<const qint32> round);
    // The last list position up to which the list, from `first` on, equals
    // itself shifted by `period` positions; looked at up to `needed`.
    qsizetype repeatsUpTo(qsizetype first, qsizetype period, qsizetype needed) const;
    // The fewest pages the item area left at `state` needs.
    qint64 pagesAtLeast(qint32 state) const;
    // Scores the codes of `codes` from `state` where they are at or below
    // `bound` (lowered as codes finish); the others keep +infinity.
    void walk(qint32 state, Codes codes, double bound, std::vector<double> &scores);
    // Forgets the states that leave less than `frontier` of some class, and
    // their steps; keeps the order of the others.
    void forgetStatesBehind(std::span<const qint32> frontier);

    QList<MVXPackAlgorithmCode> _codes;
    QSizeF _pageSize;
    Spacing _spacing;
    bool _mayBeFlipped;
    const MVXSizeClasses &_classes;
    double _binArea = 0.0;
    std::vector<std::unique_ptr<MVXPackLayoutAlgorithm>> _packers; // per code; nullptr: none

    // The bit-packed states: per class its first bit and width; per state
    // _wordsPerState words, the remaining item area, whether all is taken and
    // its first step.
    std::vector<int> _bitOffset;
    std::vector<int> _bitWidth;
    size_t _wordsPerState = 1;
    std::vector<quint64> _stateWords;
    std::vector<double> _stateArea;
    std::vector<char> _stateDone;
    std::vector<qint32> _stateSteps;
    std::vector<qint32> _stateSequence; // its list-order scan sequence; -1: not numbered yet
    std::vector<qint32> _table; // open-addressing index of the states; -1: empty
    std::vector<Step> _steps;
    std::vector<CodeStep> _codeSteps;
    size_t _stepsAtLastForgetting = 0;

    // Outcomes by scan sequence. Per class the most items one page can hold,
    // plus one: how far a sequence reaches; empty when pages are not shared
    // (a bin without finite area, or sequences too long to be worth it).
    std::vector<qint32> _windows;
    std::vector<qint32> _sequences;       // one after another
    std::vector<quint64> _sequenceHashes; // per sequence
    std::vector<qint32> _sequenceStarts;  // per sequence its first entry, then the end
    std::vector<qint32> _sequenceIndex;   // open addressing over the sequences; -1: empty
    std::vector<qint32> _sequenceOutcomes; // per sequence and code: an outcome, or -1
    std::vector<Outcome> _outcomes;
    std::vector<qint32> _outcomeTaken;

    // Scratch space, kept between calls.
    struct Page // a page that codes pack alike from one state
    {
        Codes codes;
        qint32 next;
        double occupancy;
        qint32 outcome; // -1: none shared
        bool bySequence; // every code of it took a shared outcome
    };
    std::vector<Page> _scratchPages;
    std::vector<quint64> _scratchWords;
    std::vector<qint32> _scratchTaken;
    std::vector<qint32> _scratchNext;
    std::vector<qint32> _scratchSequence;
    std::vector<qint32> _scratchBefore;
    std::vector<qint32> _scratchEarlier;
    std::vector<qint32> _scratchTwin;
    std::vector<qint32> _scratchPath;
    std::vector<qsizetype> _scratchShifts;
    std::vector<Link> _links;
    struct Walker
    {
        qint32 link;
        Codes codes;
    };
    std::vector<Walker> _walkers;
    std::vector<double> _firstEmpty; // per code of the walk: 1 − its first page's occupancy
    std::vector<Step> _spareSteps;
    std::vector<CodeStep> _spareCodeSteps;
    std::vector<qint32> _spareStateSteps;
    std::vector<qint32> _newIds;
};
