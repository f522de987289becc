/*
 * Expands a template of cell definitions into bin items and packs them, either to report the
 * rectangles of one set or to fill the pages of a section with real cells. Both paths check
 * compatibility first, build items with `itemsForImageCount()`, and let `MVXPackTrials` distribute
 * them using the code list that suits the page height. The reporting path calls a block for each
 * rectangle, while the updating path ties items to images and passes placements to a reconciler.
 * The definitions are read afresh on each call, so the order of calls does not matter.
 */
#include "MVXPackLayout.h"

#include "layout/kinds/MVXCellDefinition.h"
#include "layout/kinds/MVXCellReconciler.h"
#include "layout/packing/MVXPackTrials.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXPage.h"

#include "platform/Assert.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

bool isRoll(const QSizeF &pageSize)
{
    // Subtracting finite margins from an infinite height leaves it infinite, so the test answers
    // the same for a whole page and for its area less the margins.
    return std::isinf(pageSize.height());
}

} // namespace

const QList<MVXPackAlgorithmCode> &MVXPackLayout::sheetAlgorithmCodes()
{
    // Built at the first call and kept for the life of the program, which is what makes returning
    // a reference valid.
    static const QList<MVXPackAlgorithmCode> codes = {
        0x10100010000, 0x10100020000, 0x10100040000, 0x10100080000, 0x10100100000, 0x20100010004,
        0x20100010008, 0x20100010001, 0x20100010002, 0x20100010010, 0x20100010020, 0x20100020004,
        0x20100020008, 0x20100020001, 0x20100020002, 0x20100020010, 0x20100020020, 0x20100040004,
        0x20100040008, 0x20100040001, 0x20100040002, 0x20100040010, 0x20100040020,
    };
    return codes;
}

const QList<MVXPackAlgorithmCode> &MVXPackLayout::rollAlgorithmCodes()
{
    // `MVXNestedLayout::algorithmCodes()` holds the same three codes in a list of its own; a
    // change here does not reach it.
    static const QList<MVXPackAlgorithmCode> codes = {0x40100040000, 0x40100200000, 0x40100400000};
    return codes;
}

const QList<MVXPackAlgorithmCode> &MVXPackLayout::algorithmCodesForPageSize(const QSizeF &pageSize)
{
    return isRoll(pageSize) ? rollAlgorithmCodes() : sheetAlgorithmCodes();
}

QString MVXPackLayout::fingerprint() const
{
    return fingerprintWithCellDefinitions();
}

QList<MVXCellDefinition *> MVXPackLayout::sortedCellDefinitions() const
{
    // Sorts a copy, so the template's stored order stays as it is.
    QList<MVXCellDefinition *> sorted = cellDefinitions();
    // Stable, so definitions equal in index, width and height keep their stored order and the
    // numbering of an image's cells is repeatable. Example for one index: 200x100, 100x300,
    // 100x150 become 100x150, 100x300, 200x100.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCellDefinition *a, const MVXCellDefinition *b) {
        if (a->imageIndexValue() != b->imageIndexValue())
            return a->imageIndexValue() < b->imageIndexValue();
        if (a->widthValue() != b->widthValue())
            return a->widthValue() < b->widthValue();
        return a->heightValue() < b->heightValue();
    });
    return sorted;
}

QList<MVXCellDefinition *> MVXPackLayout::usableCellDefinitions() const
{
    // Templates come from outside: a definition without a size can make no
    // cell, and a negative index names no image.
    QList<MVXCellDefinition *> usable = sortedCellDefinitions();
    usable.removeIf([](const MVXCellDefinition *d) {
        const double w = d->widthValue();
        const double h = d->heightValue();
        // The finite test is needed besides the comparison with 0, which infinity would pass.
        // Removal keeps the sorted order that the numbering in `itemsForImageCount()` relies on.
        return !(std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0) || d->imageIndexValue() < 0;
    });
    return usable;
}

qsizetype MVXPackLayout::setSize() const
{
    // Counts indexes, not definitions: two definitions for index 0 and one for index 1 give 2.
    QSet<qint32> indexes;
    for (const MVXCellDefinition *d : usableCellDefinitions())
        indexes.insert(d->imageIndexValue());
    return indexes.size();
}

QList<MVXBinItem> MVXPackLayout::itemsForImageCount(qsizetype imageCount) const
{
    const QList<MVXCellDefinition *> definitions = usableCellDefinitions();
    // Counted ahead of the item loop because each item carries the full number of cells its index
    // has, not the number reached so far.
    QHash<qint32, quint64> instanceCounts;
    for (const MVXCellDefinition *d : definitions)
        ++instanceCounts[d->imageIndexValue()];
    // The division below rounds up: 5 images with 2 indexes per set give (5 + 1) / 2 = 3 sets.
    // Without usable definitions the size is 0, which the condition keeps out of the division.
    const qint64 setSize = instanceCounts.size();
    // Whole-number division: every image gets its set, however many there are.
    const qint64 sets = (imageCount == 0 || setSize == 0) ? 1 : std::max<qint64>(1, (imageCount + setSize - 1) / setSize);

    QList<MVXBinItem> items;
    for (qint64 set = 0; set < sets; ++set) {
        // Starts again with each set, so the cells of every set are numbered from 1.
        QHash<qint32, quint64> numbered;
        for (const MVXCellDefinition *d : definitions) {
            const qint64 position = set * setSize + d->imageIndexValue();
            const quint64 instance = ++numbered[d->imageIndexValue()];
            // Cuts off the unused part of the last set. With 5 images and indexes 0 and 1, the
            // third set yields positions 4 and 5, and 5 is skipped. With no images every position
            // is skipped and the list stays empty. Callers can therefore use the position as an
            // index into their images.
            if (position >= imageCount)
                continue;
            MVXBinItem item(QRectF(0.0, 0.0, double(d->widthValue()), double(d->heightValue())));
            item.setImageInstance(quint64(position));
            item.setImageInstanceCount(instanceCounts.value(d->imageIndexValue()));
            item.setImageCurrentInstance(instance);
            items.append(item);
        }
    }
    return items;
}

MVXPackTrials MVXPackLayout::trials() const
{
    // The `false` forbids turned items; the callers depend on it, as they report a rotation of 0
    // or set none.
    return MVXPackTrials({margins(), horizontalPaddingValue(), verticalPaddingValue()}, false);
}

QList<MVXBinItem> MVXPackLayout::binForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code,
                                                                           const QSizeF &pageSize,
                                                                           QList<MVXBinItem> &items) const
{
    return trials().binForAlgorithm(code, pageSize, items);
}

double MVXPackLayout::scoreForAlgorithmWithPageSizeFromImageArray(MVXPackAlgorithmCode code, const QSizeF &pageSize,
                                                                  const QList<MVXBinItem> &items) const
{
    return trials().scoreForAlgorithm(code, pageSize, items);
}

MVXPackAlgorithmCode MVXPackLayout::bestAlgorithmForPageSizeFromImageArray(const QSizeF &pageSize,
                                                                           const QList<MVXBinItem> &items) const
{
    return trials().checkAlgorithms(algorithmCodesForPageSize(pageSize), pageSize, items);
}

bool MVXPackLayout::isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &margins) const
{
    // A template with a used page size is judged by that size alone; margins and definitions are
    // not looked at.
    if (hasUsedPageSize())
        return matchesUsedPageSize(pageSize);
    const double height = pageSize.height() > 0.0 ? pageSize.height() : minPageHeight();
    const MVXEdgeInsets own = this->margins();
    // The layout's own margins and those handed in both come off. Example: width 595 with 10 + 10
    // and 20 + 20 leaves 535; a definition 535 wide still fits, one of 540 makes the page
    // incompatible.
    const double freeWidth = pageSize.width() - own.left - own.right - margins.left - margins.right;
    // On roll paper this stays infinite, so for finite cell heights only the width decides.
    const double freeHeight = height - own.top - own.bottom - margins.top - margins.bottom;
    const QList<MVXCellDefinition *> definitions = cellDefinitions();
    // One definition that is too large rules out the whole template; a template without
    // definitions passes.
    return std::none_of(definitions.cbegin(), definitions.cend(), [&](const MVXCellDefinition *d) {
        return double(d->widthValue()) > freeWidth || double(d->heightValue()) > freeHeight;
    });
}

double MVXPackLayout::minPageHeight() const
{
    double tallest = 0.0;
    for (const MVXCellDefinition *d : cellDefinitions())
        tallest = std::max(tallest, double(d->heightValue()));
    // Example: a tallest definition of 150 with margins of 10 and 15 gives 175.
    const MVXEdgeInsets own = margins();
    return tallest + own.top + own.bottom;
}

void MVXPackLayout::enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize,
                                                                     const MVXEdgeInsets &margins,
                                                                     const LayoutRectBlock &block) const
{
    if (!isCompatibleWithPageSizeAndMargins(pageSize, margins))
        return;
    // One set, its positions being the image indexes.
    QList<MVXBinItem> items = itemsForImageCount(setSize());
    if (items.isEmpty())
        return;
    // Only the margins handed in are subtracted here; the layout's own reach the packing through
    // `trials()`.
    const QSizeF packingSize(pageSize.width() - (margins.left + margins.right),
                             pageSize.height() - (margins.top + margins.bottom));
    const MVXEdgeInsets own = this->margins();
    const QList<QList<MVXBinItem>> pages =
        trials().layOut(algorithmCodesForPageSize(packingSize), packingSize, std::move(items));
    bool stop = false;
    for (qsizetype pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        for (const MVXBinItem &item : pages.at(pageIndex)) {
            const QRectF rect = item.rect().translated(own.left + margins.left, own.top + margins.top);
            // Items of one image share its number: two definitions for index 0 are reported as two
            // rectangles for image 1, each with a count of 2.
            block(quint64(pageIndex), rect, 0.0, item.imageInstance() + 1, item.imageInstanceCount(), stop);
            // Checked after each call, so the block can end the enumeration across all pages, not
            // just the current one.
            if (stop)
                return;
        }
    }
}

void MVXPackLayout::
    updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock)
{
    if (images.isEmpty())
        return;
    MVXCellReconciler reconciler(MVXCellReconciler::CellOrder::Stored, createCellBlock, updateCellBlock,
                                 removeCellBlock);
    if (!isCompatibleWithPageSizeAndMargins(pageSize, margins)) {
        // No placements: every cell of the images goes.
        reconciler.reconcile({}, images);
        return;
    }
    QList<MVXBinItem> items = itemsForImageCount(images.size());
    // Returns before the first page is requested, so a template that yields no items asks for no
    // page.
    if (items.isEmpty())
        return;
    // The lookup stays in range because `itemsForImageCount()` drops positions at or beyond the
    // image count and negative indexes. The cast fixes the pointer type that QVariant records.
    for (MVXBinItem &item : items)
        item.setRepresentedObject(
            QVariant::fromValue(static_cast<store::ManagedObject *>(images.at(qsizetype(item.imageInstance())))));

    // Requested ahead of the packing, since the size to pack into is taken from this page and not
    // from `pageSize`, which serves only the compatibility check above.
    MVXPage *firstPage = getPageBlock(0, true);
    FOLVIO_ASSERT(firstPage, return);
    // Every page of the section has the same printable rectangle.
    const QRectF printable = firstPage->getConstrainingRect();
    const QList<QList<MVXBinItem>> pages =
        trials().layOut(algorithmCodesForPageSize(printable.size()), printable.size(), std::move(items));

    // Gathered for all pages first, so a missing page returns before any cell changes. Items
    // number an image's cells from 1 and placements from 0: the second of two cells has current
    // instance 2 and becomes instance 1 with a count of 2.
    QList<MVXCellPlacement> placements;
    for (qsizetype pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        MVXPage *page = pageIndex == 0 ? firstPage : getPageBlock(quint64(pageIndex), true);
        FOLVIO_ASSERT(page, return);
        // The n-th cell of an image is its n-th image content.
        for (const MVXBinItem &item : pages.at(pageIndex))
            placements << MVXCellPlacement{.image = MVXCellReconciler::imageOfItem(item),
                                           .instance = qsizetype(item.imageCurrentInstance()) - 1,
                                           .instanceCount = qsizetype(item.imageInstanceCount()),
                                           .page = page,
                                           .rect = item.rect().translated(printable.topLeft())};
    }
    // Images that no slot covers (a template whose image indexes skip
    // some) lose their old cells instead of keeping them under the new ones.
    reconciler.reconcile(placements, images);
}
