#pragma once

#include "layout/packing/MVXPackAlgorithmCode.h"

#include <QRectF>
#include <QSizeF>

#include <limits>
#include <memory>
#include <span>
#include <vector>

// A placement rule: decides in which free rectangle, and in which orientation,
// an item goes. Each rule keeps the best score seen since the last
// resetScore(), so that all candidates of one pick (every item against every
// free rectangle, both orientations) compete with one another. One object
// serves one packing call of one bin.
class MVXPackHeuristics
{
public:
    explicit MVXPackHeuristics(const QSizeF &binSize) : _binSize(binSize) {}
    virtual ~MVXPackHeuristics() = default;
    MVXPackHeuristics(const MVXPackHeuristics &) = delete;
    MVXPackHeuristics &operator=(const MVXPackHeuristics &) = delete;

    // The rule that the heuristic field of `code` names, for a bin of that
    // size; family 4 turns best area fit into the shelf variant. nullptr for a
    // heuristic field without a rule (callers log "Unexpected algorithm type").
    static std::unique_ptr<MVXPackHeuristics> packerForAlgorithmAndBinSize(MVXPackAlgorithmCode code,
                                                                           const QSizeF &binSize);

    // Records a placed rectangle, in bin coordinates.
    void addItemToBin(const QRectF &placed) { _binArray.push_back(placed); }

    // Index into `freeList` of the free rectangle in which an item of `size`,
    // put at its top left corner, beats the best score so far; -1 when none
    // does. With `flipped` the turned item is tried too and *flipped tells the
    // orientation of the answer; without it the item is never turned. At equal
    // scores the earlier rectangle wins, and upright wins over turned.
    qsizetype bestNodeForItemFromListFlipped(const QSizeF &size, std::span<const QRectF> freeList,
                                             bool *flipped);

    // Forgets the best score, so that any candidate beats it. Rules that score
    // upwards override this.
    virtual void resetScore();

    // Whether a candidate scored exactly the best score so far since the last
    // clearTie(): had it come first, it would have won.
    bool tied() const { return _tied; }
    void clearTie() { _tied = false; }

    // Scores an item of `size` at the top left corner of `freeRect`; when that
    // beats the best score so far, keeps it and answers true. The caller has
    // made sure the item fits.
    virtual bool doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect) = 0;

    const QSizeF &binSize() const { return _binSize; }
    // The rectangles placed in this bin, in bin coordinates and placement order.
    const std::vector<QRectF> &binArray() const { return _binArray; }

protected:
    // Keeps `candidate` in _score1 when it is lower.
    bool lowersScore(double candidate);
    // Keeps (primary, secondary) when it is lower than (_score1, _score2),
    // comparing primaries first.
    bool lowersScores(double primary, double secondary);

    // The best score since resetScore(); rules with one score use only _score1.
    double _score1 = std::numeric_limits<double>::infinity();
    double _score2 = std::numeric_limits<double>::infinity();
    bool _tied = false;

private:
    QSizeF _binSize;
    std::vector<QRectF> _binArray;
};
