/*
 * Runs the marquee drag from press to release. The press creates the band and notes the start
 * point; moves and the release both go through trackMarquee, which resizes the band and tells the
 * delegate of a changed rectangle. The band doubles as the state flag: without it, moves and
 * releases do nothing.
 */
#include "views/MVXDocumentView.h"

#include "views/MVXAutoscroll.h"
#include "views/MVXMainDocumentViewDelegate.h"
#include "views/MVXMarqueeBand.h"

#include <QGraphicsSceneMouseEvent>

#include <cmath>

MVXDocumentView::MVXDocumentView(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    // The pages lie on it; the view's background is what shows between them.
    setDrawsContent(false);
    setAcceptedMouseButtons(Qt::LeftButton);
}

MVXDocumentView::~MVXDocumentView()
{
    removeBand();
}

MVXMarqueeBand *MVXDocumentView::selectionView() const
{
    return _selectionView;
}

void MVXDocumentView::removeBand()
{
    // Deleting the band also clears the QPointer, so selectionView() returns nullptr from here on;
    // with no band this does nothing.
    delete _selectionView.data();
}

void MVXDocumentView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    removeBand();
    _selectionView = new MVXMarqueeBand;
    _selectionView->setFrame(QRectF(1.0, 1.0, 1.0, 1.0));
    addChildNode(_selectionView);
    _marqueeStart = event->pos();
}

void MVXDocumentView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_selectionView)
        return;
    trackMarquee(event->pos());
    // The canvas follows a mouse that leaves it.
    autoscrollForDrag(*event);
}

void MVXDocumentView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!_selectionView || event->button() != Qt::LeftButton)
        return;
    endAutoscrollForDrag(*event);
    // The button may come up away from the last move, so the final rectangle is reported before
    // the release point.
    trackMarquee(event->pos());
    removeBand();
    if (_delegate)
        _delegate->mouseReleasedAfterSelectionAt(event->pos());
}

void MVXDocumentView::trackMarquee(const QPointF &point)
{
    // Normalised, so a drag may go any way: from (50, 80) to (20, 100) gives x 20, y 80, width 30,
    // height 20.
    const QRectF rect(std::min(_marqueeStart.x(), point.x()), std::min(_marqueeStart.y(), point.y()),
                      std::abs(point.x() - _marqueeStart.x()), std::abs(point.y() - _marqueeStart.y()));
    if (rect == _marqueeSelectionBounds)
        return;
    _marqueeSelectionBounds = rect;
    if (_selectionView)
        _selectionView->setFrame(rect);
    if (_delegate)
        _delegate->selectionRectChanged(rect);
}
