/*
 * Routes wheel and drag events of a scroll area. A wheel event is either scrolled with or ignored,
 * which lets it travel on to the parent. For drags, the delegate's answer on entry is stored as
 * the entered action; moves repeat that answer, and leaving or dropping clears it.
 */
#include "widgets/controls/MVXConfigurableScrollView.h"

#include "widgets/controls/MVXDragDropScrollViewDelegate.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

bool showsScrollBar(Qt::ScrollBarPolicy policy, const QScrollBar *bar)
{
    // Judged by the bar's range, not its visibility: a range of 0 to 0 leaves nothing to scroll.
    return policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > bar->minimum());
}

} // namespace

MVXConfigurableScrollView::MVXConfigurableScrollView(QWidget *parent) : QScrollArea(parent)
{
    setOpaque(true);
}

void MVXConfigurableScrollView::setScrollerStyle(ScrollerStyle style)
{
    // Once a style is forced, the argument is disregarded and the forced one is applied instead.
    _scrollerStyle = _styleForced ? _forcedScrollerStyle : style;
}

void MVXConfigurableScrollView::setForcedScrollerStyle(ScrollerStyle style)
{
    _forcedScrollerStyle = style;
    _styleForced = true;
}

void MVXConfigurableScrollView::setOpaque(bool opaque)
{
    _opaque = opaque;
    setAutoFillBackground(opaque);
    viewport()->setAutoFillBackground(opaque);
    viewport()->setBackgroundRole(QPalette::Window);
}

void MVXConfigurableScrollView::setDragDropDelegate(MVXDragDropScrollViewDelegate *delegate)
{
    _dragDropDelegate = delegate;
    // The types are asked for once, here; a delegate whose list changes has to be set again to be
    // noticed.
    _dragTypes = delegate ? delegate->scrollViewSupportedDragTypes(*this) : QStringList();
    setAcceptDrops(delegate != nullptr);
    viewport()->setAcceptDrops(delegate != nullptr);
}

bool MVXConfigurableScrollView::scrollsWith(const QPoint &delta) const
{
    if (!_scrollEnabled)
        return false;
    // Equal deltas count as vertical: (120, 120) looks at the vertical bar, (-120, 30) at the
    // horizontal one.
    if (std::abs(delta.x()) > std::abs(delta.y()))
        return showsScrollBar(horizontalScrollBarPolicy(), horizontalScrollBar());
    return showsScrollBar(verticalScrollBarPolicy(), verticalScrollBar());
}

void MVXConfigurableScrollView::wheelEvent(QWheelEvent *event)
{
    if (scrollsWith(event->angleDelta()))
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}

bool MVXConfigurableScrollView::offersSupportedType(const QDropEvent &event) const
{
    const QStringList formats = event.mimeData()->formats();
    return std::any_of(_dragTypes.cbegin(), _dragTypes.cend(),
                       [&](const QString &type) { return formats.contains(type); });
}

void MVXConfigurableScrollView::dragEnterEvent(QDragEnterEvent *event)
{
    // Cleared first, so a drag of unsupported types cannot inherit the action of an earlier one.
    _enteredAction = Qt::IgnoreAction;
    if (_dragDropDelegate && offersSupportedType(*event))
        _enteredAction = _dragDropDelegate->scrollViewDraggingEntered(*this, *event);
    dragMoveEvent(event);
}

void MVXConfigurableScrollView::dragMoveEvent(QDragMoveEvent *event)
{
    if (_enteredAction == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(_enteredAction);
    event->accept();
}

void MVXConfigurableScrollView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // A delegate that refused the drag on entry is not told that it left.
    if (_dragDropDelegate && _enteredAction != Qt::IgnoreAction)
        _dragDropDelegate->scrollViewDraggingExited(*this);
    _enteredAction = Qt::IgnoreAction;
    event->accept();
}

void MVXConfigurableScrollView::dropEvent(QDropEvent *event)
{
    // Reset before the delegate is called, so the drag is over whichever way the drop ends.
    const Qt::DropAction action = std::exchange(_enteredAction, Qt::IgnoreAction);
    // The order matters: the data is handed over only after the delegate has agreed to prepare,
    // and a false from either step refuses the drop.
    if (!_dragDropDelegate || action == Qt::IgnoreAction ||
        !_dragDropDelegate->scrollViewPrepareForDragOperation(*this, *event) ||
        !_dragDropDelegate->scrollViewPerformDragOperation(*this, *event)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    _dragDropDelegate->scrollViewConcludeDragOperation(*this, *event);
}
