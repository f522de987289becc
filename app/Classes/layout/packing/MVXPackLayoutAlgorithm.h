#pragma once

#include "layout/packing/MVXBinItem.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "layout/packing/MVXPackAlgorithmCode.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>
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

    // Places items from _candidates (indices into `items`, list order) by
    // calling recordPlacement() for each; answers the height of the bin that
    // the occupancy is measured over. The base runs the placement loop with
    // the code's heuristics and splitFreeRectWithNodeAndPaddingUsingMethod().
    virtual double packBin(QList<MVXBinItem> &items, const PackRequest &request);

    // Updates _freeRectangles after `placed` (bin coordinates) went into the
    // free rectangle at `freeIndex`. Packers that use the base loop override it.
    virtual void splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype freeIndex, const QRectF &placed,
                                                            const QSizeF &padding, MVXPackAlgorithmCode code);

    // Moves the item at `index` to `placed` (bin coordinates) on the page and
    // counts it as placed. The caller removes it from _candidates.
    void recordPlacement(MVXBinItem &item, qsizetype index, const QRectF &placed, const PackRequest &request);

    // Items of equal size score alike against the same free space, and a
    // later candidate wins only with a strictly better score: within one pick
    // only the first item of each size needs scoring. beginPick() starts a
    // pick; isFirstOfItsSizeInPick() answers true once per size and pick.
    void beginPick() { ++_pick; }
    bool isFirstOfItsSizeInPick(qsizetype index)
    {
        quint64 &lastPick = _classPick[size_t(_sizeClass[size_t(index)])];
        if (lastPick == _pick)
            return false;
        lastPick = _pick;
        return true;
    }

    std::vector<QRectF> _freeRectangles;
    std::vector<qsizetype> _candidates;

private:
    void prepareCandidates(const QList<MVXBinItem> &items, bool firstItemOnly);
    QList<MVXBinItem> takePlacedItems(QList<MVXBinItem> &items);

    MVXPackAlgorithm::Family _family;
    double _occupancyRate = 0.0;
    double _coveredArea = 0.0;
    std::vector<qsizetype> _placed;       // indices into the caller's list, placement order
    std::vector<qint32> _sizeClass;       // per item index: items of equal size share a class
    std::vector<quint64> _classPick;      // per class: the last pick that scored it
    struct SizeSlot
    {
        double width = 0.0;
        double height = 0.0;
        quint32 generation = 0; // the call that filled the slot; 0: never
        qint32 sizeClass = 0;
    };
    std::vector<SizeSlot> _sizeSlots;     // hash table numbering the distinct sizes
    quint32 _slotGeneration = 0;
    std::vector<bool> _taken;             // per item index: placed in this call
    quint64 _pick = 0;
};
