/*
 * Carries out one layout pass over a section: the layout decides where images go, and the
 * callables passed by run() turn its decisions into pages, cells and image contents in the
 * document's context. While the layout works, getPage() records the highest page index it handed
 * out. Once the layout has returned, run() uses that mark to drop the empty pages behind it, so
 * trimming must come last.
 */
#include "MVXSectionRebuild.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/Assert.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

// The three pointers are borrowed, not owned. Null is checked in run(), not here, so calling the
// other methods directly relies on valid pointers.
MVXSectionRebuild::MVXSectionRebuild(MVXDocument *document, MVXSection *section, MVXLayout *layout)
    : _document(document), _section(section), _layout(layout)
{}

void MVXSectionRebuild::run(const QList<MVXImage *> &images)
{
    FOLVIO_ASSERT(_document && _section && _layout, return);
    // Starting at 0 keeps the first page out of the trimming even if the layout asks for no page.
    _highestUsedPage = 0;
    _layout->updateLayoutRectsForPageSizeMarginsImagesGetPageBlockCreateCellBlockUpdateCellBlockRemoveCellBlock(
        _document->pageSize(), _document->printingMargins(), images,
        [this](quint64 pageIndex, bool create) { return getPage(pageIndex, create); },
        [this](MVXImage *image, MVXPage *page, const QRectF &area, double rotation, bool &) {
            return createCell(image, page, area, rotation);
        },
        [this](MVXCell *cell, MVXPage *page, const QRectF &area, double rotation, bool &) {
            updateCell(cell, page, area, rotation);
        },
        [this](MVXCell *cell, bool &) { removeCell(cell); });

    // A page that still holds cells keeps them: the layout left them where
    // they were, and deleting the page would delete them with it.
    store::ManagedObjectContext *context = _document->managedObjectContext();
    // A copy of the list, so removing pages in the loop does not shift the indexes still to be
    // visited. With mark 1 and four pages, indexes 2 and 3 are examined.
    const QList<MVXPage *> pages = _section->pages();
    for (qsizetype i = _highestUsedPage + 1; i < pages.size(); ++i) {
        MVXPage *surplus = pages.at(i);
        if (!surplus->cellsSet().isEmpty())
            continue;
        // Taking the page out of the section does not delete it, hence the second step.
        _section->removePage(surplus);
        context->deleteObject(surplus);
    }
}

MVXPage *MVXSectionRebuild::getPage(quint64 pageIndex, bool create)
{
    // Read before a page is added, so it is also the index of an appended page: with 3 pages,
    // asking for index 7 appends at 3 and the mark becomes 3.
    const qsizetype count = _section->pagesSet().size();
    if (pageIndex < quint64(count)) {
        _highestUsedPage = std::max(_highestUsedPage, qsizetype(pageIndex));
        return _section->pagesSet().at(qsizetype(pageIndex));
    }
    if (!create)
        return nullptr;
    MVXPage *page = MVXPage::insertInManagedObjectContext(_document->managedObjectContext());
    _section->addPageAtIndex(page, count);
    // What counts is the page handed out: counting the index asked for would
    // keep pages that the layout never used.
    _highestUsedPage = std::max(_highestUsedPage, count);
    return page;
}

MVXCell *MVXSectionRebuild::createCell(MVXImage *image, MVXPage *page, const QRectF &area, double rotation)
{
    store::ManagedObjectContext *context = _document->managedObjectContext();
    MVXCell *cell = MVXCell::insertInManagedObjectContext(context);
    if (page)
        page->addCell(cell);
    const QRectF frame = cell->frameForFixedAreaRotatedByDegrees(area, rotation);
    // The cell has already joined the page and is counted: on a page that held two cells it gets z
    // 3.
    cell->setFrameAndRotationAndZ(frame, rotation, page ? qint32(page->cellsSet().size()) : 0);
    MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(context);
    content->setImage(image);
    content->fitInRectRotateForBetterFitCropToFitForceReset(frame, _document->rotateToFitValue(),
                                                            _document->scaleToFitValue(), false);
    cell->setImageContent(content);
    return cell;
}

void MVXSectionRebuild::updateCell(MVXCell *cell, MVXPage *page, const QRectF &area, double rotation)
{
    FOLVIO_ASSERT(cell, return);
    // A null page takes the cell off its old page and leaves it on none.
    if (cell->page() != page) {
        if (MVXPage *old = cell->page())
            old->removeCell(cell);
        if (page)
            page->addCell(cell);
    }
    const QRectF frame = cell->frameForFixedAreaRotatedByDegrees(area, rotation);
    cell->setFrameAndRotationAndZ(frame, rotation, cell->zValue());
    if (!_layout->isFreeLayout())
        cell->setUseGlobalBorderValue(true);
    // The reset depends on the layout of the document's current section, which need not be the
    // section being laid out here. Without a current section or layout nothing is reset.
    const MVXSection *current = _document->currentSection();
    const MVXLayout *currentLayout = current ? current->layout() : nullptr;
    // Leaving a free layout: the user's sizes and turns were made for cells
    // that the new layout has just replaced, so every content is fitted afresh.
    const bool forceReset =
        _document->previousLayoutWasFree() && currentLayout && !currentLayout->isFreeLayout();
    MVXImageContent *content = cell->imageContent();
    if (!content)
        return;
    if (forceReset) {
        // Cleared before the fit, so that it no longer finds the user's changes marked.
        content->setSizeChangedByUserValue(false);
        content->setRotationChangedByUserValue(false);
    }
    content->fitInRectRotateForBetterFitCropToFitForceReset(frame, _document->rotateToFitValue(),
                                                            _document->scaleToFitValue(), forceReset);
}

void MVXSectionRebuild::removeCell(MVXCell *cell)
{
    if (!cell)
        return;
    // A cell without content is still taken away when the layout asks.
    if (MVXImageContent *content = cell->imageContent())
        _document->removeImageContent(content);
    else
        _document->removeImageCell(cell);
}
