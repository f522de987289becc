#pragma once

#include "layout/packing/MVXPackAlgorithmCode.h"
#include "layout/packing/MVXPackLayoutAlgorithm.h"
#include "layout/packing/MVXSizeClasses.h"

#include <QList>
#include <QSizeF>

#include <memory>
#include <span>
#include <vector>

// The trials of MVXPackTrials over one grouped list, each page packed once.
//
// What is left of the list is a state: a count of items taken per size class
// (MVXSizeClasses). A trial is a chain of states, one page of one code after
// another, and the page a code packs depends on the state alone. So every
// (state, code) page is packed at most once and remembered with the state it
// leads to, and once a chain has been followed to its end every state on it
// knows how many pages the code still needs from there. The trials for the
// next page of a layout then mostly walk chains already known: the winner's
// own continuation, and that of every code whose first page took the same
// items.
//
// States are stored bit-packed (each class's count in as many bits as its
// item count needs), so that lists of thousands of distinct sizes stay small.
class MVXPackTrialMemo
{
public:
    using Spacing = MVXPackLayoutAlgorithm::LayoutSpacing;

    // `classes` must outlive the memo. A code of an unknown family is logged
    // ("unexpected algorithm type") and never packs anything.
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
    // What is known of one code's page from one state.
    struct Step
    {
        qint32 next = unpacked; // state after the page, or one of the two marks
        qint32 pages = 0;       // pages the code needs from here; 0: not known yet; failed: never done
        qint32 atLeast = 0;     // while pages is not known: fewer pages are known to be impossible
        qint32 jump = -1;       // while pages is not known: a state further down the chain, or -1
        qint32 jumpPages = 0;   // pages from here to `jump`, none of them the last
        double occupancy = 0.0;
    };
    static constexpr qint32 unpacked = -1;
    static constexpr qint32 failed = -2;

    qint32 stateOf(std::span<const qint32> taken);
    void decode(qint32 state, std::vector<qint32> &taken) const;
    // The step of the code at `index` from `state` in the table; with
    // `insert` a new one (unpacked) when missing, else nullptr. Inserting
    // may move every step.
    Step *findStep(qsizetype index, qint32 state, bool insert);
    Step *findStepByKey(quint64 key, bool insert);
    // The step of the code at `index` from `state`, packed when not known yet.
    Step stepFrom(qsizetype index, qint32 state);
    // Score with a bound: gives up with +infinity once the score can no
    // longer come at or below `bound`.
    double scoreFrom(qsizetype index, qint32 state, double bound);

    QList<MVXPackAlgorithmCode> _codes;
    QSizeF _pageSize;
    Spacing _spacing;
    bool _mayBeFlipped;
    const MVXSizeClasses &_classes;
    double _binArea = 0.0;
    std::vector<std::unique_ptr<MVXPackLayoutAlgorithm>> _packers; // per code; nullptr: unknown family

    // The bit-packed states: per class its first bit and width; per state
    // _wordsPerState words, the remaining item area and whether all is taken.
    std::vector<int> _bitOffset;
    std::vector<int> _bitWidth;
    size_t _wordsPerState = 1;
    std::vector<quint64> _stateWords;
    std::vector<double> _stateArea;
    std::vector<char> _stateDone;
    std::vector<qint32> _table; // open-addressing index of the states; -1: empty
    struct StepSlot
    {
        quint64 key = 0; // state × codes + code index + 1; 0: empty
        Step step;
    };
    std::vector<StepSlot> _stepTable; // open addressing: only the steps met
    size_t _stepCount = 0;
    std::vector<quint64> _scratchWords;
    std::vector<qint32> _scratchTaken;
    struct ChainLink
    {
        qint32 state;
        qint32 depth; // pages from the start of the walk
    };
    std::vector<ChainLink> _chain;
};
