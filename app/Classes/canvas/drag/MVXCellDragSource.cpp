/*
 * Runs the drag of the selected cells and closes the batch of cell edits when it is over. The
 * delayed start queues a call on the page object, and that call either begins the drag or just
 * closes the batch. The drag itself collects data and picture, waits for the drag service's result
 * and then ends the batch through the page.
 */
#include "canvas/drag/MVXCellDragSource.h"

#include "canvas/cells/MVXCellCanvas.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "canvas/drag/MVXCellDragMimeData.h"
#include "editing/MVXSelectionOperations.h"
#include "scene/MVXDragService.h"
#include "scene/MVXSubtreeRenderer.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXImageCellView.h"

#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace {

constexpr double largestSide = 120.0;

// The cell's picture as it shows, without frame, handles or border.
QPixmap dragPixmap(const MVXCellViewController &origin)
{
    const MVXImageCellView *view = origin.cellView();
    if (!view || view->bounds().isEmpty())
        return {};
    MVXRenderContext context;
    context.target = MVXRenderTarget::Other;
    const QImage picture = MVXSubtreeRenderer::renderImage(*view, view->bounds(), 72.0, context);
    const QSize size = MVXCellDragSource::dragImageSize(picture.size()).toSize();
    // A very thin picture can round to nothing: 1000 by 2 scales to 120 by 0.24, the height rounds
    // to 0, and the drag goes without a picture.
    if (size.isEmpty())
        return {};
    return QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The widget the drag belongs to: the first view showing `origin`'s cell.
QObject *dragOwner(MVXCellViewController &origin)
{
    const MVXCellContainerView *view = origin.view();
    const QGraphicsScene *scene = view ? view->scene() : nullptr;
    // With no view on the scene there is no viewport to own the drag, so the cell's controller
    // does.
    if (!scene || scene->views().isEmpty())
        return &origin;
    return scene->views().first()->viewport();
}

} // namespace

QSizeF MVXCellDragSource::dragImageSize(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // The negated comparisons also catch NaN, which a plain test for zero or less would let
    // through to the division.
    if (!(w > 0) || !(h > 0))
        return QSizeF(0, 0);
    // Sizes are only ever reduced: 400 by 200 becomes 120 by 60, while 60 by 90 stays as it is. A
    // square takes the second branch.
    if (w > h) {
        const double width = std::min(w, largestSide);
        return QSizeF(width, width * h / w);
    }
    const double height = std::min(h, largestSide);
    return QSizeF(height * w / h, height);
}

bool MVXCellDragSource::beginDrag(MVXCellViewController &origin, const QList<MVXCellViewController *> &selected,
                                  QObject *dragSource)
{
    // The origin may go during the drag (a drop off the pages deletes it);
    // its page closes the batch.
    MVXCellViewDelegate *page = origin.delegate();
    // The delegate is a plain interface, so the guard watches the QObject behind it. It has to be
    // taken before the drag, while the origin surely exists.
    QPointer<QObject> pageGuard(dynamic_cast<QObject *>(page));
    auto *drag = new QDrag(dragSource);
    drag->setMimeData(new MVXCellDragMimeData(selected));
    const QPixmap pixmap = dragPixmap(origin);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(0, 0));
    }
    // Once this returns, the origin may be deleted. The code below must use only the guarded page
    // and the result.
    const Qt::DropAction action =
        MVXDragService::current().execDrag(*drag, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction);
    drag->deleteLater();
    if (pageGuard)
        page->canvas().operations().endGlobalUpdatingCells();
    return action != Qt::IgnoreAction;
}

void MVXCellDragSource::startDragLater(MVXCellViewController &origin)
{
    MVXCellViewDelegate *page = origin.delegate();
    auto *pageObject = dynamic_cast<QObject *>(page);
    // A queued call needs a QObject to receive it. Without one no drag starts, and the batch is
    // closed at once.
    if (!pageObject) {
        page->canvas().operations().endGlobalUpdatingCells();
        return;
    }
    QPointer<MVXCellViewController> cell(&origin);
    // The page is the context object, so Qt drops the call if the page is destroyed first; that is
    // why the lambda may hold a plain pointer to it. The selection is read when the call runs, not
    // now.
    QMetaObject::invokeMethod(
        pageObject,
        [cell, page] {
            // A cell that has meanwhile passed to another page is treated like a deleted one: no
            // drag starts, and the page that was asked closes the batch.
            if (cell && cell->delegate() == page)
                beginDrag(*cell, page->canvas().getAllSelectedCells(), dragOwner(*cell));
            else
                page->canvas().operations().endGlobalUpdatingCells();
        },
        Qt::QueuedConnection);
}
