#pragma once

#include "layout/packing/MVXBinItem.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "layout/packing/MVXPackAlgorithmCode.h"
#include "layout/packing/MVXSizeClasses.h"
#include "layout/packing/MVXSizeQueue.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <span>
#include <vector>

// A rectangle packer: fills one bin (a printable page) with as many items as
// it can. Subclasses are the MaxRects, Guillotine and Shelf packers; the
// first two share the placement loop here and differ in how they keep track
// of the free space. Pure and deterministic: the same items, code and page
// give the same placement, bit for bit. A packer may be reused; every call
// starts from an empty bin and keeps its working buffers, so repeated calls
// allocate little. One caller at a time.
class MVXPackLayoutAlgorithm
{
public:
    // What the packer reads of the layout it packs for.
    struct LayoutSpacing
    {
        MVXEdgeInsets margins;             // the bin is the page less these
        float horizontalPaddingValue = 0;  // gap kept between items across the page
        float verticalPaddingValue = 0;    // gap kept between items down the page
    };

    virtual ~MVXPackLayoutAlgorithm() = default;
    MVXPackLayoutAlgorithm(const MVXPackLayoutAlgorithm &) = delete;
    MVXPackLayoutAlgorithm &operator=(const MVXPackLayoutAlgorithm &) = delete;

    // A new packer of the code's family (1 MaxRects, 2 Guillotine, 4 Shelf);
    // nullptr for any other family.
    static std::unique_ptr<MVXPackLayoutAlgorithm> packerForFamily(MVXPackAlgorithmCode code);

    // Packs one bin from `items`.
    //
    // The bin is `pageSize` (points; an infinite height is roll paper) less the
    // layout's margins. Items may be turned by 90° only when `mayBeFlipped`.
    // Answers the placed items in placement order, moved out of `items`, each
    // with `rect` set to its place on the page (bin position moved by the
    // left and top margins) and `flipped` set when it was turned; the items
    // left in `items` keep their order and are untouched. An empty list when
    // nothing fitted; std::nullopt when the bin has no positive width or
    // height (then `items` is untouched).
    //
    // Items without a positive, finite width and height are never placed:
    // they stay in `items`. A code of another family, or one whose heuristic
    // or split rule this packer does not know, is a programming error: it is
    // logged as "Unexpected algorithm type 0x…", nothing is placed and the
    // answer is an empty list. occupancyRate() then holds the fraction of the
    // bin that the placed items cover.
    std::optional<QList<MVXBinItem>> processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(
        QList<MVXBinItem> &items, MVXPackAlgorithmCode code, const QSizeF &pageSize,
        const LayoutSpacing &layout, bool mayBeFlipped);

    // One item placed by packSizeClasses(): its position in the grouped
    // list, its place on the page and whether it was turned.
    struct Placement
    {
        qsizetype position = 0;
        QRectF rect;
        bool flipped = false;
    };

    // The same packing over what is left of a grouped list: of each class c
    // of `classes` the items after the first taken[c]. Counts what it places
    // in `taken` and lists it in placements(), placement order. Answers
    // false, changing nothing, when the bin has no positive width or height.
    // With equal sizes left this places exactly as the call above does on the
    // list of what is left; without ever touching the items it lets a caller
    // try many packings of one list cheaply.
    bool packSizeClasses(const MVXSizeClasses &classes, std::span<qint32> taken, MVXPackAlgorithmCode code,
                         const QSizeF &pageSize, const LayoutSpacing &layout, bool mayBeFlipped);
    const std::vector<Placement> &placements() const { return _placements; }

    // A placement of packSizeClasses() that an item of another class, met
    // later in the scan, would have won had it been met first: it scored
    // exactly as well. Items are indexed within their classes. What a packing
    // places depends on the order of the classes only through its ties.
    struct Tie
    {
        qsizetype winner = 0;
        qint32 winnerItem = 0;
        qsizetype loser = 0;
        qint32 loserItem = 0;
    };
    // The ties of the last call, in placement order.
    const std::vector<Tie> &ties() const { return _ties; }
    // Moves `item` to its placement by a packer of `code`'s family. The Shelf
    // packer tells of every item whether it lies turned; the others only turn
    // items, so an item that comes in flipped and stays upright keeps its flag.
    static void applyPlacement(MVXPackAlgorithmCode code, const Placement &placement, MVXBinItem &item);

    // The order in which the packer scans what is left.
    virtual MVXSizeQueue::Order scanOrder() const { return MVXSizeQueue::Order::List; }

    // Covered fraction of the bin after the last call: item areas only (the
    // padding is not covered), 0 when nothing was placed. Over roll paper the
    // Shelf packer measures the height down to its last shelf; the other
    // packers then answer 0 (items over an infinite area).
    double occupancyRate() const { return _occupancyRate; }

    // The free areas of the bin after the last call, in bin coordinates; list
    // order decides ties. The setter lets a given list be pruned or merged;
    // the next packing call starts from the whole bin regardless.
    const std::vector<QRectF> &freeRectangles() const { return _freeRectangles; }
    void setFreeRectangles(std::vector<QRectF> rectangles) { _freeRectangles = std::move(rectangles); }

protected:
    // One packing call as the subclasses see it.
    struct PackRequest
    {
        MVXPackAlgorithmCode code = 0;
        QSizeF binSize;
        QSizeF padding;   // horizontal, vertical
        QPointF offset;   // from bin to page coordinates: left and top margin
        bool mayBeFlipped = false;
    };

    explicit MVXPackLayoutAlgorithm(MVXPackAlgorithm::Family family) : _family(family) {}

    // Whether this packer can pack with `code`; the base accepts its own
    // family with a known placement heuristic.
    virtual bool acceptsAlgorithm(MVXPackAlgorithmCode code) const;

    // Places what is left in `remaining` by calling recordPlacement() for
    // each item taken; answers the height of the bin that the occupancy is
    // measured over. The base runs the placement loop with the code's
    // heuristics and splitFreeRectWithNodeAndPaddingUsingMethod().
    virtual double packBin(const PackRequest &request);

    // Updates _freeRectangles after `placed` (bin coordinates) went into the
    // free rectangle at `freeIndex`. Packers that use the base loop override it.
    virtual void splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                            const QSizeF &padding, MVXPackAlgorithmCode code);

    // Notes that the items at `tiedRanks` of `remaining` tied with the one at
    // `winnerRank`, which is placed next.
    void recordTies(qsizetype winnerRank, std::span<const qsizetype> tiedRanks);

    // Takes the item at `rank` of `remaining` and puts it at `placed` (bin
    // coordinates), turned or not.
    void recordPlacement(qsizetype rank, const QRectF &placed, bool flipped, const PackRequest &request);

    std::vector<QRectF> _freeRectangles;
    MVXSizeQueue _remaining; // in scanOrder()
    std::vector<qsizetype> _tiedRanks; // of one placement, while the loop looks for it

private:
    QList<MVXBinItem> takePlacedItems(QList<MVXBinItem> &items, MVXPackAlgorithmCode code);

    MVXPackAlgorithm::Family _family;
    double _occupancyRate = 0.0;
    double _coveredArea = 0.0;
    std::vector<Placement> _placements;
    std::vector<Tie> _ties;
    MVXSizeClasses _classes;  // of the list of the last call with a list
    std::vector<qint32> _taken;
    std::vector<bool> _placedFlags; // per item index: placed in this call
};
