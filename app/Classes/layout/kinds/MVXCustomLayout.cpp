/*
 * Turns a page's cells into a reusable template and lays images out by it. Creating a template
 * builds it in a scratch context, turns cells into slots relative to the printable area and writes
 * the result to the user defaults; renaming and deleting edit that same stored array by name. For
 * layout, the slots are sorted by image index, checked against the paper and repeated page by
 * page. The placements are all computed first and then handed to the reconciler, which alone
 * touches cells.
 */
#include "MVXCustomLayout.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "layout/kinds/MVXCellDefinition.h"
#include "layout/kinds/MVXCellReconciler.h"
#include "layout/templates/MVXLayoutManager.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString nameKey = QStringLiteral("name");
const QString identifierKey = QStringLiteral("identifier");

QRectF slotRect(const MVXCellDefinition *slot)
{
    return QRectF(double(slot->xValue()), double(slot->yValue()), double(slot->widthValue()),
                  double(slot->heightValue()));
}

// Replaces the whole stored array, so callers read it first, change their copy and pass back every
// template, not just the changed one.
void storeUserLayouts(const QVariantList &layouts)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setValue(MVXUserLayoutsKey, layouts);
    defaults.sync();
}

} // namespace

void MVXCustomLayout::createCustomLayoutFromPageWithTitleInDocument(MVXPage *page, const QString &title,
                                                                    MVXDocument *document)
{
    FOLVIO_ASSERT(page && document, return);
    const MVXSection *section = page->section();
    const MVXLayout *current = section ? section->layout() : nullptr;
    const QRectF printable = page->getConstrainingRect();

    // Only the template's dictionary is kept: the object is built where
    // nothing is saved or undone, and goes with the context.
    store::ManagedObjectContext scratch(gen::documentModel());
    MVXCustomLayout *layout = MVXCustomLayout::insertInManagedObjectContext(&scratch);
    FOLVIO_ASSERT(layout, return);
    // While the new template has no name, setName() only stores the title and leaves the
    // identifier alone, hence the separate call after it.
    layout->setName(title);
    layout->setIdentifier(identifierPrefix + title);
    layout->setMetadataFormat(QString(""));
    const QSizeF paper = document->pageSize();
    // A page without a section or layout, or a layout with no recorded size, gives 0 here, and the
    // document's paper size is used instead. Height and width fall back independently.
    const float usedHeight = current ? current->usedForPageHeightValue() : 0.0f;
    const float usedWidth = current ? current->usedForPageWidthValue() : 0.0f;
    layout->setUsedForPageHeightValue(usedHeight > 0.0f ? usedHeight : float(paper.height()));
    layout->setUsedForPageWidthValue(usedWidth > 0.0f ? usedWidth : float(paper.width()));
    layout->setMargins(current ? current->margins() : MVXEdgeInsets());
    layout->setLayoutDescription(QString(""));
    // Subtracting the printable corner makes slots independent of the margins: a cell at x 50 with
    // the printable area starting at 36 is stored at 14, and a left margin of 36 brings it back to
    // 50.
    layout->setCellDefinitionsFromSortedCellsConsiderMargins(page->sortedCells(), printable.topLeft());
    // Must come before the refresh and the notification, so that the template is already in the
    // defaults when others look at the changed list.
    layout->saveToUserDefaults();

    document->refreshAvailableLayouts();
    platform::NotificationCenter::defaultCenter().post(kMVXModelLayoutsChangedNotification, document);
}

void MVXCustomLayout::setCellDefinitionsFromSortedCellsConsiderMargins(const QList<MVXCell *> &cells,
                                                                       const QPointF &offset)
{
    store::ManagedObjectContext *context = managedObjectContext();
    FOLVIO_ASSERT(context, return);
    // Starts from 0 on each call, whatever slots exist. Filling the same template twice therefore
    // gives two slots per image index, which the layout takes as two cells of one image.
    qint32 index = 0;
    for (const MVXCell *cell : cells) {
        MVXCellDefinition *slot = MVXCellDefinition::insertInManagedObjectContext(context);
        slot->setXValue(float(double(cell->xValue()) - offset.x()));
        slot->setYValue(float(double(cell->yValue()) - offset.y()));
        slot->setWidthValue(cell->widthValue());
        slot->setHeightValue(cell->heightValue());
        slot->setRotationValue(cell->rotationValue());
        slot->setImageIndexValue(index++);
        slot->setLayout(this);
    }
}

void MVXCustomLayout::setCellDefinitionsFromSortedCells(const QList<MVXCell *> &cells)
{
    const MVXEdgeInsets own = margins();
    setCellDefinitionsFromSortedCellsConsiderMargins(cells, QPointF(own.left, own.top));
}

void MVXCustomLayout::setCellDefinitionsFromCells(const QList<MVXCell *> &cells)
{
    QList<MVXCell *> sorted = cells;
    // Positions are compared exactly: a cell at y 10.0 comes before one at y 10.1 even if it lies
    // further right. Cells at the same position keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCell *a, const MVXCell *b) {
        if (a->yValue() != b->yValue())
            return a->yValue() < b->yValue();
        return a->xValue() < b->xValue();
    });
    setCellDefinitionsFromSortedCells(sorted);
}

void MVXCustomLayout::setCellDefinitionsFromCellDefinitions(const QList<MVXCellDefinition *> &definitions)
{
    store::ManagedObjectContext *context = managedObjectContext();
    FOLVIO_ASSERT(context, return);
    for (const MVXCellDefinition *source : definitions) {
        MVXCellDefinition *slot = MVXCellDefinition::insertInManagedObjectContext(context);
        // Copies every attribute, the image index included, so the copies keep their image
        // assignment instead of being renumbered.
        for (const store::AttributeDescription *a : source->entity().attributes())
            slot->setPrimitiveAttributeValue(a->index, source->attributeValue(a->index));
        slot->setLayout(this);
    }
}

QList<MVXCellDefinition *> MVXCustomLayout::cellDefinitionsSortedByImageIndex() const
{
    QList<MVXCellDefinition *> sorted = cellDefinitions();
    // Slots sharing an image index keep their stored order, which later decides which of them
    // takes the image's first cell, which the second.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCellDefinition *a, const MVXCellDefinition *b) {
        return a->imageIndexValue() < b->imageIndexValue();
    });
    return sorted;
}

void MVXCustomLayout::saveToUserDefaults()
{
    MVXLayoutManager::sharedLayoutManager()->saveLayout(this);
}

void MVXCustomLayout::deleteLayout()
{
    QVariantList layouts = MVXLayoutManager::defaultsPlistArrayWithName(MVXUserLayoutsKey);
    // A negative index means that no stored template has this name.
    const qsizetype index = MVXLayoutManager::indexOfNameInLayouts(name(), layouts);
    if (index >= 0)
        layouts.removeAt(index);
    storeUserLayouts(layouts);
}

void MVXCustomLayout::setName(const QString &newName)
{
    const QString current = name();
    // Nothing is stored under an empty name, and an unchanged name needs no renaming, so both
    // cases leave the defaults and the identifier untouched.
    if (current == newName || current.isEmpty()) {
        gen::MVXCustomLayout::setName(newName);
        return;
    }
    const QString identifier = identifierPrefix + newName;
    setIdentifier(identifier);
    QVariantList layouts = MVXLayoutManager::defaultsPlistArrayWithName(MVXUserLayoutsKey);
    // The stored entry still carries the old name, so the search uses `current`. Renaming "A" to
    // "B" changes that entry's name to "B" and its identifier to "custom_layout_B", at the same
    // place in the array.
    const qsizetype index = MVXLayoutManager::indexOfNameInLayouts(current, layouts);
    if (index >= 0) {
        // toMap() returns a copy, which has to be put back into the array for the change to count.
        QVariantMap renamed = layouts.at(index).toMap();
        renamed.insert(nameKey, newName);
        renamed.insert(identifierKey, identifier);
        layouts[index] = renamed;
    }
    setPrimitiveName(newName);
    if (index >= 0)
        storeUserLayouts(layouts);
}

QString MVXCustomLayout::fingerprint() const
{
    return fingerprintWithCellDefinitions();
}

bool MVXCustomLayout::isCompatibleWithPageSizeAndMargins(const QSizeF &pageSize, const MVXEdgeInsets &) const
{
    // An endless page height stands for roll paper.
    if (std::isinf(pageSize.height()) && pageSize.height() > 0.0)
        return false;
    // A recorded paper size decides alone; the slots are then not looked at.
    if (hasUsedPageSize())
        return matchesUsedPageSize(pageSize);
    QRectF united;
    for (const MVXCellDefinition *slot : cellDefinitions()) {
        const QRectF rect = slotRect(slot);
        // Slots without area are skipped, as their position would otherwise widen the bounds. A
        // template with only such slots, or none, fits no page.
        if (rect.isEmpty())
            continue;
        united = united.isEmpty() ? rect : united.united(rect);
    }
    // Slots 0-100 and 150-250 across unite to 0-250, which fits a page 300 wide but not one of
    // 240. Touching the page edge exactly still fits.
    return !united.isEmpty() && united.left() >= 0.0 && united.top() >= 0.0 && united.right() <= pageSize.width()
        && united.bottom() <= pageSize.height();
}

void MVXCustomLayout::enumerateLayoutRectsForPageSizeMarginsUsingBlock(const QSizeF &pageSize,
                                                                       const MVXEdgeInsets &margins,
                                                                       const LayoutRectBlock &block) const
{
    // For paper that does not fit, the block is never called, so the caller sees no rectangles at
    // all.
    if (!isCompatibleWithPageSizeAndMargins(pageSize, margins))
        return;
    const QList<MVXCellDefinition *> templateSlots = cellDefinitionsSortedByImageIndex();
    // The callers keep page 0 and stop at the first rectangle of page 1;
    // two pages bound the loop for one that would not.
    constexpr quint64 pages = 2;
    bool stop = false;
    for (quint64 pageIndex = 0; pageIndex < pages; ++pageIndex) {
        for (const MVXCellDefinition *slot : templateSlots) {
            block(pageIndex, slotRect(slot).translated(margins.left, margins.top), double(slot->rotationValue()), 0, 0,
                  stop);
            if (stop)
                return;
        }
    }
}

void MVXCustomLayout::
    updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        const QSizeF &pageSize, const MVXEdgeInsets &margins, const QList<MVXImage *> &images,
        const GetPageBlock &getPageBlock, const CreateCellBlock &createCellBlock,
        const UpdateCellBlock &updateCellBlock, const RemoveCellBlock &removeCellBlock)
{
    // Leaves before any page is requested or cell changed, so existing cells stay as they are.
    if (!isCompatibleWithPageSizeAndMargins(pageSize, margins) || images.isEmpty())
        return;
    // Slots from template files may name negative image indexes: those name no image.
    QList<MVXCellDefinition *> templateSlots = cellDefinitionsSortedByImageIndex();
    // Has to happen before the counting below: a negative index would add to the images per page
    // and become the lowest index.
    templateSlots.removeIf([](const MVXCellDefinition *slot) { return slot->imageIndexValue() < 0; });
    if (templateSlots.isEmpty())
        return;
    // Slots with image indexes 0, 0 and 1 give counts of 2 and 1: the first image is to have two
    // cells, the second one. The number of distinct indexes, here 2, is how many images a page
    // uses up.
    QHash<qint32, qsizetype> instanceCounts;
    for (const MVXCellDefinition *slot : std::as_const(templateSlots))
        ++instanceCounts[slot->imageIndexValue()];
    // Each page takes the next `imagesPerPage` images.
    const qint64 imagesPerPage = instanceCounts.size();
    const qint64 imageCount = images.size();
    // The list is sorted, so its first slot names the earliest image a page can show.
    const qint64 lowestIndex = templateSlots.first()->imageIndexValue();

    // Borderless (negative) margins do not move the slots.
    const QPointF offset(std::max(margins.left, 0.0), std::max(margins.top, 0.0));
    // Placements are only collected in the loop. If a page cannot be had, the method returns with
    // every cell still untouched.
    QList<MVXCellPlacement> placements;
    quint64 pageIndex = 0;
    MVXPage *page = getPageBlock(pageIndex, true);
    FOLVIO_ASSERT(page, return);
    qint64 pageOffset = 0;
    qsizetype position = 0;
    // Counts how often each image index has come up on the current page, which numbers the cells
    // of one image from 0.
    QHash<qint32, qsizetype> uses;
    for (;;) {
        // All slots of the page are filled. With indexes 0 and 1 and 4 images, the check after
        // page 0 is 2 >= 4, so page 1 follows at offset 2; after page 1 it is 4 >= 4 and the loop
        // ends.
        if (position == templateSlots.size()) {
            // A further page only while an image remains for it: an empty
            // trailing page would print a blank sheet.
            if (pageOffset + imagesPerPage + lowestIndex >= imageCount)
                break;
            page = getPageBlock(++pageIndex, true);
            FOLVIO_ASSERT(page, return);
            position = 0;
            pageOffset += imagesPerPage;
            // On the new page the same index names a different image, whose instances start at 0
            // again.
            uses.clear();
        }
        const MVXCellDefinition *slot = templateSlots.at(position);
        const qint64 imagePosition = pageOffset + slot->imageIndexValue();
        // Ends the loop rather than skipping the slot: indexes ascend, so later slots on this page
        // lie beyond the images too. With 3 images and indexes 0 and 1, page 1 places the third
        // image and stops at its second slot.
        if (imagePosition >= imageCount)
            break;
        // The post-increment gives the first slot of an index instance 0 and the next one 1, while
        // the count is the same for both, so the reconciler knows how many cells to keep.
        placements << MVXCellPlacement{.image = images.at(qsizetype(imagePosition)),
                                       .instance = uses[slot->imageIndexValue()]++,
                                       .instanceCount = instanceCounts.value(slot->imageIndexValue()),
                                       .page = page,
                                       .rect = slotRect(slot).translated(offset),
                                       .rotation = double(slot->rotationValue())};
        ++position;
    }
    // An image's cells are counted by their places, once: refitting a moved
    // cell changes its place, and counting anew would hand the next slot, or
    // the removal, a cell already used. Images that no slot covers (image
    // indexes that skip some) lose their old cells.
    MVXCellReconciler(MVXCellReconciler::CellOrder::ByPosition, createCellBlock, updateCellBlock, removeCellBlock)
        .reconcile(placements, images);
}

double MVXCustomLayout::minPageHeight() const
{
    // Only slot heights count, not where the slots lie: a tallest slot of 200 with margins of 20
    // and 30 gives 250. Without slots the result is the two margins alone.
    double tallest = 0.0;
    for (const MVXCellDefinition *slot : cellDefinitions())
        tallest = std::max(tallest, double(slot->heightValue()));
    const MVXEdgeInsets own = margins();
    return tallest + own.top + own.bottom;
}
