#include "MVXPage.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/geometry/MVXRectTools.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A page at least this tall (the largest finite float) is roll paper.
constexpr double rollHeight = double(std::numeric_limits<float>::max());

QVariant cellList(const QList<MVXCell *> &cells)
{
    return QVariant::fromValue(cells);
}

} // namespace

QList<MVXCell *> MVXPage::sortedCells() const
{
    QList<MVXCell *> sorted = cells();
    std::stable_sort(sorted.begin(), sorted.end(), [](const MVXCell *a, const MVXCell *b) {
        if (a->zValue() != b->zValue())
            return a->zValue() < b->zValue();
        if (a->yValue() != b->yValue())
            return a->yValue() < b->yValue();
        return a->xValue() < b->xValue();
    });
    return sorted;
}

QSizeF MVXPage::pageSize() const
{
    const MVXSection *owner = section();
    const MVXDocument *document = owner ? owner->document() : nullptr;
    return document ? document->pageSize() : QSizeF();
}

MVXEdgeInsets MVXPage::printingMargins() const
{
    const MVXSection *owner = section();
    const MVXDocument *document = owner ? owner->document() : nullptr;
    return document ? document->printingMargins() : MVXEdgeInsets();
}

qsizetype MVXPage::pageIndex() const
{
    const MVXSection *owner = section();
    const MVXDocument *document = owner ? owner->document() : nullptr;
    if (!document)
        return -1;
    // Positions change only when links do: after a change the first call
    // numbers every page once, and walking all pages stays linear.
    const quint64 generation = managedObjectContext()->linkGeneration();
    if (_pageIndexGeneration != generation) {
        qsizetype index = 0;
        for (const MVXSection *s : document->sections()) {
            for (MVXPage *page : s->pages()) {
                page->_pageIndex = index++;
                page->_pageIndexGeneration = generation;
            }
        }
    }
    return _pageIndex;
}

QSizeF MVXPage::fullSize() const
{
    QSizeF size = pageSize();
    if (size.height() >= rollHeight)
        size.setHeight(std::numeric_limits<double>::infinity());
    return size;
}

QRectF MVXPage::getConstrainingRect() const
{
    const MVXEdgeInsets margins = printingMargins();
    const QSizeF size = pageSize();
    // Both sizes lose the raw margins, negative ones included: the overhangs of
    // borderless printing make the rectangle larger than the page, while its
    // origin stays on the page.
    const double height = size.height() < rollHeight ? size.height() - (margins.top + margins.bottom)
                                                     : std::numeric_limits<double>::infinity();
    return QRectF(std::max(margins.left, 0.0), std::max(margins.top, 0.0),
                  size.width() - (margins.left + margins.right), height);
}

double MVXPage::neededHeight() const
{
    const QList<MVXCell *> members = cells();
    if (members.isEmpty()) {
        const MVXSection *owner = section();
        const MVXLayout *layout = owner ? owner->layout() : nullptr;
        return layout ? layout->minPageHeight() : 0.0;
    }
    double lowest = 0.0;
    for (MVXCell *cell : members) {
        const QRectF outline = MVXRectTools::boundingRectForRectRotatedByDegrees(cell->frameIncludingBorders(),
                                                                                 double(cell->rotationValue()));
        lowest = std::max(lowest, outline.y() + outline.height());
    }
    return lowest + printingMargins().bottom;
}

void MVXPage::addCell(MVXCell *cell)
{
    FOLVIO_ASSERT(cell, return);
    MVXPage *old = cell->page();
    // Undo would otherwise take the cell off the page it was already on.
    if (old == this)
        return;
    // A cell that still sits on another page leaves it first, so that page
    // announces it and undo puts it back there.
    if (old)
        old->removeCell(cell);
    MVXModelUndo::registerUndo(this, [this, cell] { removeCell(cell); });
    {
        // The inverse registered above is the whole undo, with its announcement.
        const store::UndoRegistrationBlocker blocker(managedObjectContext());
        cellsSet().add(cell);
    }
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    if (wrapper->delayNotifications())
        newCells << cell;
    else
        wrapper->sendNotificationObjectUserInfo(MVXModelPageCellsChangedNotification, this,
                                                {{MVXNewCellsKey, cellList({cell})}});
}

void MVXPage::removeCell(MVXCell *cell)
{
    FOLVIO_ASSERT(cell, return);
    // Undo would otherwise put a cell onto a page it never was on.
    FOLVIO_CHECK(cell->page() == this, "the cell is not on this page", return);
    MVXModelUndo::registerUndo(this, [this, cell] { addCell(cell); });
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    if (wrapper->delayNotifications())
        deletedCells << cell;
    else
        // Before the cell leaves: observers still find it on the page.
        wrapper->sendNotificationObjectUserInfo(MVXModelPageCellsChangedNotification, this,
                                                {{MVXDeletedCellsKey, cellList({cell})}});
    const store::UndoRegistrationBlocker blocker(managedObjectContext());
    cellsSet().remove(cell);
}

MVXGuideLine *MVXPage::createNewGuideLineAtIsHorizontal(double position, bool isHorizontal)
{
    MVXGuideLine *guide = MVXGuideLine::insertInManagedObjectContext(managedObjectContext());
    FOLVIO_CHECK(guide, "a guide line needs the page's context", return nullptr);
    guide->setPositionValue(float(position));
    guide->setIsHorizontalValue(isHorizontal);
    guidesSet().add(guide);
    return guide;
}

void MVXPage::addCutMarkAtManual(float position, bool manual)
{
    MVXCutMark *mark = MVXCutMark::insertInManagedObjectContext(managedObjectContext());
    FOLVIO_CHECK(mark, "a cut mark needs the page's context", return);
    mark->setPositionValueManual(position, manual);
    cutmarksSet().add(mark);
    // Replaces the name the position setter gave the step.
    MVXModelUndo::setActionName(this, "Add Cut Mark");
}

void MVXPage::deleteCutmark(MVXCutMark *cutMark)
{
    FOLVIO_ASSERT(cutMark, return);
    store::ManagedObjectContext *context = managedObjectContext();
    cutmarksSet().remove(cutMark);
    if (context)
        context->deleteObject(cutMark);
    // Named once registered: a name given before would go to the previous step.
    MVXModelUndo::setActionName(this, "Delete Cut Mark");
}

void MVXPage::awakeFromInsert()
{
    gen::MVXPage::awakeFromInsert();
    observeNotificationWrapper();
}

void MVXPage::awakeFromFetch()
{
    gen::MVXPage::awakeFromFetch();
    observeNotificationWrapper();
}

void MVXPage::observeNotificationWrapper()
{
    if (_observesWrapper)
        return;
    _observesWrapper = true;
    // Owned by the page: the registrations end when it is destroyed.
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    center.addObserver(this, MVXNotificationsWillBeUndelayedNotification, wrapper,
                       [this](const platform::Notification &) { notificationsWillBeUndelayed(); });
}

void MVXPage::notificationsWillBeUndelayed()
{
    if (newCells.isEmpty() && deletedCells.isEmpty())
        return;
    // Announced once: the lists are empty again before anyone hears of them,
    // so a delay that an observer starts and ends meanwhile announces nothing twice.
    const QList<MVXCell *> deleted = std::exchange(deletedCells, {});
    const QList<MVXCell *> added = std::exchange(newCells, {});
    QVariantMap userInfo;
    if (!deleted.isEmpty())
        userInfo.insert(MVXDeletedCellsKey, cellList(deleted));
    if (!added.isEmpty())
        userInfo.insert(MVXNewCellsKey, cellList(added));
    // The wrapper still delays: this joins the batch it is about to post.
    MVXNotificationWrapper::instance()->sendNotificationObjectUserInfo(MVXModelPageCellsChangedNotification, this,
                                                                       userInfo);
}
