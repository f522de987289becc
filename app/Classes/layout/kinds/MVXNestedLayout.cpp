/*
 * Packs the existing cells of a section onto its pages once, then leaves later updates to the free
 * layout until a new packing is requested. The flag `_cellsArranged` steers this: a drop or
 * `rearrangeCells()` ends in `rebuildDocument()`, which lowers the flag and asks the document to
 * update, and the next layout update packs and raises it again. Packing measures the cells, lets
 * `MVXPackTrials` distribute them, and hands the resulting placements to a reconciler that moves
 * or removes cells.
 */
#include "MVXNestedLayout.h"

#include "layout/kinds/MVXCellReconciler.h"
#include "layout/packing/MVXPackTrials.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/Assert.h"

const QList<MVXPackAlgorithmCode> &MVXNestedLayout::algorithmCodes() const
{
    static const QList<MVXPackAlgorithmCode> codes = {0x40100040000, 0x40100200000, 0x40100400000};
    return codes;
}

MVXPackTrials MVXNestedLayout::trials() const
{
    // Built anew on each call, so changed margins or padding count at the next packing. The final
    // `true` permits turned items, which is why `packCells()` has to handle `flipped()`.
    return MVXPackTrials({margins(), horizontalPaddingValue(), verticalPaddingValue()}, true);
}

void MVXNestedLayout::rebuildDocument()
{
    // Must come before the document update, which would otherwise still find the cells arranged
    // and take the free layout's path. It is set to false rather than reset, because an empty
    // value falls back to `isInFile()` and a stored layout would count as packed.
    _cellsArranged = false;
    const MVXSection *owner = section();
    if (MVXDocument *document = owner ? owner->document() : nullptr)
        document->updatePagesAndCells();
}

void MVXNestedLayout::rearrangeCells()
{
    rebuildDocument();
}

QList<MVXBinItem> MVXNestedLayout::binForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code,
                                                                             const QSizeF &pageSize,
                                                                             QList<MVXBinItem> &items) const
{
    return trials().binForAlgorithm(code, pageSize, items);
}

double MVXNestedLayout::scoreForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code,
                                                                    const QSizeF &pageSize,
                                                                    const QList<MVXBinItem> &items) const
{
    return trials().scoreForAlgorithm(code, pageSize, items);
}

MVXPackAlgorithmCode MVXNestedLayout::checkAlgorithmsForPageSizeFromImageArray(
    const QList<MVXPackAlgorithmCode> &codes, const QSizeF &pageSize, const QList<MVXBinItem> &items) const
{
    return trials().checkAlgorithms(codes, pageSize, items);
}

MVXPackAlgorithmCode MVXNestedLayout::bestAlgorithmForPageSizeFromImageArray(const QSizeF &pageSize,
                                                                             const QList<MVXBinItem> &items) const
{
    return checkAlgorithmsForPageSizeFromImageArray(algorithmCodes(), pageSize, items);
}

bool MVXNestedLayout::handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
    const QList<MVXImportedImage> &images, MVXPage *page, quint64 imageIndex, const QPointF &mousePosition)
{
    // The rebuild is passed in as a callback instead of following the call, so `placeNewImages()`
    // controls when the repacking happens.
    placeNewImages(images, page, imageIndex, mousePosition, [this] { rebuildDocument(); });
    return true;
}

void MVXNestedLayout::
    updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock)
{
    // The base is called by its qualified name, which bypasses virtual dispatch; a plain call
    // would recurse into this method.
    if (cellsArranged()) {
        MVXFreeLayout::
            updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
                pageSize, margins, images, getPageBlock, createCellBlock, updateCellBlock, removeCellBlock);
        return;
    }
    // The first packing removes the surplus cells of images that had
    // several; the cells it moved for them are packed once more, now one per
    // image, so a second packing removes nothing.
    MVXCellReconciler reconciler(MVXCellReconciler::CellOrder::ByPosition, createCellBlock, updateCellBlock,
                                 removeCellBlock);
    constexpr int passes = 2;
    // Ends early when a packing removed nothing. Example: image A has two cells and B one. The
    // first pass packs three items and removes one cell of A, the second packs the remaining two
    // without the gap.
    for (int pass = 0; pass < passes && !reconciler.stopped(); ++pass) {
        if (!packCells(getPageBlock, reconciler))
            break;
    }
    // Raised however the loop ended, even when there was nothing to pack.
    _cellsArranged = true;
}

bool MVXNestedLayout::packCells(const GetPageBlock &getPageBlock, MVXCellReconciler &reconciler)
{
    const MVXSection *owner = section();
    FOLVIO_ASSERT(owner, return false);

    // Every cell that exists, measured with its borders after the free
    // layout's size check; imageInstance keeps its place in `cells`.
    QList<MVXCell *> cells;
    QList<MVXBinItem> items;
    for (const MVXPage *page : owner->pages()) {
        const QRectF constraint = page->getConstrainingRect();
        for (MVXCell *cell : page->cells()) {
            QRectF frame = cell->frameIncludingBorders();
            checkSizeOfCellInConstrainingRectNewRectIncludingBorders(cell, constraint, frame, cell->neededBorders());
            // Only the size enters the packing; the cell's old position is dropped.
            MVXBinItem item(QRectF(QPointF(0.0, 0.0), frame.size()));
            const MVXImageContent *content = cell->imageContent();
            // QVariant records the static type, so the cast gives each item the same stored type,
            // also where the image is null.
            item.setRepresentedObject(QVariant::fromValue(
                static_cast<store::ManagedObject *>(content ? content->image() : nullptr)));
            // Read before the cell is appended, so the number equals the cell's index in `cells`.
            item.setImageInstance(quint64(cells.size()));
            item.setImageInstanceCount(1);
            item.setImageCurrentInstance(1);
            cells << cell;
            items << item;
        }
    }
    if (items.isEmpty())
        return false;

    // Fetched before packing because its printable rectangle supplies the packing size.
    MVXPage *firstPage = getPageBlock(0, true);
    FOLVIO_ASSERT(firstPage, return false);
    // Every page of the section has the same printable rectangle.
    const QRectF printable = firstPage->getConstrainingRect();
    const QList<QList<MVXBinItem>> pages = trials().layOut(algorithmCodes(), printable.size(), std::move(items));

    // Placements of all pages are collected before the reconciler runs, so a missing page returns
    // with the cells still unmoved.
    QList<MVXCellPlacement> placements;
    for (qsizetype pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        MVXPage *page = pageIndex == 0 ? firstPage : getPageBlock(quint64(pageIndex), true);
        FOLVIO_ASSERT(page, return false);
        for (const MVXBinItem &item : pages.at(pageIndex)) {
            const QRectF rect = item.rect().translated(printable.topLeft());
            // A turned item is the cell turned by 90 degrees about its origin,
            // which lies at the item's top right corner.
            MVXCellPlacement placement{.image = MVXCellReconciler::imageOfItem(item), .page = page, .rect = rect};
            if (item.flipped()) {
                // Example: a cell 100 wide and 40 high, turned, fills the rect (10, 20, 40, 100).
                // The placement becomes (50, 20, 100, 40); turning it by 90 degrees about (50, 20)
                // covers x 10 to 50 and y 20 to 120 again.
                placement.rect = QRectF(rect.x() + rect.width(), rect.y(), rect.height(), rect.width());
                placement.rotation = 90.0;
            }
            // A cell without a picture keeps its own place in the packing.
            if (!placement.image)
                placement.cell = cells.at(qsizetype(item.imageInstance()));
            placements << placement;
        }
    }
    // An image keeps its first cell in y-then-x order.
    reconciler.reconcile(placements);
    return reconciler.removedCells();
}
