#pragma once

#include "layout/packing/MVXPackAlgorithmCode.h"
#include "layout/packing/MVXPackLayoutAlgorithm.h"
#include "layout/packing/MVXPackRecords.h"
#include "layout/packing/MVXPackStates.h"
#include "layout/packing/MVXSizeClasses.h"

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
//   - A page depends on a state only through what the packer meets of it: a
//     packer takes the best item left, and of items of equal size the first,
//     so what it places depends on how many of each size are left only as
//     far as it takes them, and on the order of the sizes only where two
//     items of different sizes score exactly alike (the packer's ties). So a
//     page packed once is a record that holds for every state with the same
//     sizes used up, enough left of each size it takes (exactly as many
//     where it took the last), and the same order of the items that tied:
//     each state takes its page from a record that holds for it
//     (MVXPackRecords), and only states that no record fits are packed.
//   - Codes that pack a state alike walk on together: the chains of all codes
//     still in question are followed at once, and part only where their pages
//     differ, so that codes which pack alike (many do, on lists of a few
//     sizes) cost one walk.
//   - A chain soon takes the same pages over and over (the same sizes, or a
//     round of a template's sizes), each from a record: as long as every
//     record of such a cycle holds again for the states a further cycle
//     passes, the walk skips all those cycles at once instead of walking
//     each of their pages.
//   - States the layout has passed (that leave an item the layout has placed)
//     are never met again: they and their steps go whenever the steps have
//     doubled since the last time, so that the memo holds what lies ahead of
//     the layout, not every trial it ever made.
//
// The states are MVXPackStates: following a page from a record costs the few
// words of a state, not a pass over every class.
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
        qint32 record = -1;   // the record the code took its page from, or -1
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
    };
    using Record = MVXPackRecords::Record;
    using Taking = MVXPackStates::Taking;
    // A part of a walk: a state on the path of some codes, and how far.
    struct Link
    {
        qint32 state;
        qint32 depth;  // pages from the start of the walk
        qint32 parent; // the link before it on the path; -1: the start
    };

    // Where a walk goes on after skipping cycles of pages.
    struct Skip
    {
        qint32 state;
        qint32 depth;
    };

    // The state of `taken`, and the state after `state` once the takings are
    // taken `times` over; each state met gets its list of steps.
    qint32 stateOf(std::span<const qint32> taken);
    qint32 stateAfter(qint32 state, std::span<const Taking> takings, qint64 times = 1);
    // The step of the code at `index` from `state`; nullptr when not known.
    Step *stepOf(qsizetype index, qint32 state);
    CodeStep &codeStepOf(const Step &step, qsizetype index);
    // The steps from `state` of the codes of `codes` that have none yet,
    // taken from a record or packed, one per page they pack.
    void makeSteps(qint32 state, Codes codes);
    // What the code at `index` packs from `taken`, counted into `taken`; the
    // occupancy, or nothing when it places nothing.
    std::optional<double> packTrialPage(qsizetype index, std::vector<qint32> &taken);
    // The record of the code at `index` that holds for `state` (whose key of
    // used-up classes is in _scratchUsedUp, its hash in _scratchUsedUpHash),
    // made by packing when none does;
    // -1 for a code whose pages are not shared.
    qint32 recordFor(qsizetype index, qint32 state);
    // Where the codes of `codes`, at the link `link` of a walk whose page from
    // there the code at `lead` took from a record, come after skipping whole
    // cycles: the pages from an earlier state of the path to this one, which
    // began with the same record, repeated as long as every record of them
    // holds again. Nothing when the path does not come round or not even one
    // more cycle holds for all of `codes`.
    std::optional<Skip> cyclesAhead(qint32 link, qsizetype lead, Codes codes);
    // How many cycles more the takings of the records of the code at `index`
    // hold along `path` (the states of a cycle of `pages` pages), each
    // shifted by whole cycles of _scratchShift.
    qint64 cyclesTaking(std::span<const qint32> path, qint32 pages, qsizetype index);
    // How many of `cycles` cycles more the ties of those records hold.
    qint64 cyclesTying(std::span<const qint32> path, qint32 pages, qsizetype index, qint64 cycles);
    // The record the code at `index` took its page from at `state`.
    const Record &recordAt(qsizetype index, qint32 state);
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

    MVXPackStates _states;
    std::vector<qint32> _stateSteps; // per state its first step; -1: none
    std::vector<Step> _steps;
    std::vector<CodeStep> _codeSteps;
    size_t _stepsAtLastForgetting = 0;

    MVXPackRecords _records;

    // Scratch space, kept between calls.
    struct Page // a page that codes pack alike from one state
    {
        Codes codes;
        qint32 next;
        double occupancy;
    };
    std::vector<Page> _scratchPages;
    std::vector<qint32> _scratchRecords; // per code of makeSteps: its record
    std::vector<quint64> _scratchUsedUp;
    quint64 _scratchUsedUpHash = 0;
    std::vector<qint32> _scratchTaken;
    std::vector<qint32> _scratchNext;
    std::vector<qint32> _scratchShift; // per class what a cycle takes, 0 outside _cycleTakings
    std::vector<Taking> _cycleTakings;
    std::vector<qint32> _scratchPath;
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
};
