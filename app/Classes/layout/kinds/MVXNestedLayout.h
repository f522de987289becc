#pragma once

#include "MOGenerated/MVXNestedLayout.h"

#include "layout/packing/MVXBinItem.h"
#include "layout/packing/MVXPackAlgorithmCode.h"

#include <QList>

#include <optional>

class MVXCellReconciler;
class MVXPackTrials;

// A free layout whose cells the program nests tightly onto the pages: after
// every drop, and at the first rebuild of a new layout object, all cells of
// the section are packed page after page, one cell per image,
// turned by 90 degrees where that fits better. Between such re-packings the
// layout behaves as the free layout, so the user can move cells freely.
// Tries the three shelf codes; best-fit and best-cut try their own lists.
// GUI thread only.
class MVXNestedLayout : public gen::MVXNestedLayout
{
public:
    using gen::MVXNestedLayout::MVXNestedLayout;

    // The codes this kind tries on every page, sheets and rolls alike.
    virtual const QList<MVXPackAlgorithmCode> &algorithmCodes() const;

    // Forgets that the cells are arranged and lets the document rebuild, so
    // that all cells are packed again.
    void rearrangeCells();
    // Whether the cells have been packed since the layout object was made or
    // last asked to re-pack. A layout read from a file counts as packed: the
    // file holds the cells as the user left them, packed when the layout was
    // chosen and moved by hand since. Packing them again at the first rebuild
    // after opening (the printer's margins bring one at once) would undo the
    // moves and delete an image's further cells, and the pages that empties
    // with their cut marks and guides.
    bool cellsArranged() const { return _cellsArranged.value_or(isInFile()); }

    // Packing with items that may be turned (see MVXPackTrials).
    QList<MVXBinItem> binForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                                QList<MVXBinItem> &items) const;
    double scoreForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                       const QList<MVXBinItem> &items) const;
    MVXPackAlgorithmCode checkAlgorithmsForPageSizeFromImageArray(const QList<MVXPackAlgorithmCode> &codes,
                                                                  const QSizeF &pageSize,
                                                                  const QList<MVXBinItem> &items) const;
    // checkAlgorithms over algorithmCodes().
    MVXPackAlgorithmCode bestAlgorithmForPageSizeFromImageArray(const QSizeF &pageSize,
                                                                const QList<MVXBinItem> &items) const;

    // Until the cells are arranged: packs the existing cells of the section
    // (each measured with its borders, shrunk to its picture first), one per
    // image: an image's first cell in y-then-x order moves, its others are
    // removed, and a second packing places what is left. A cell that fits
    // no page even turned is scaled down onto a page of its own. The images
    // argument plays no part. Once arranged: the free layout's update.
    void updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock) override;

    // Never asks: the packing that follows makes the pages needed.
    bool showPageCreationWarning() const override { return false; }
    // Places the new images as the free layout does, then packs all cells
    // again, all in the same undo step.
    bool handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        const QList<MVXImportedImage> &images, MVXPage *page, quint64 imageIndex,
        const QPointF &mousePosition) override;
    // Packed cells follow the printable area, so they follow its margins.
    bool needsUpdateWhenMarginsChange() const override { return true; }

private:
    MVXPackTrials trials() const;
    // One packing of all cells; answers whether it removed surplus cells of
    // an image, which leaves the remaining ones to be packed again.
    bool packCells(const GetPageBlock &getPageBlock, MVXCellReconciler &reconciler);
    void rebuildDocument();

    // Not stored; none until the layout packs or is asked to re-pack.
    std::optional<bool> _cellsArranged;
};
