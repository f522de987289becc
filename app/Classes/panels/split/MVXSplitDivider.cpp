/*
 * Paints the handle, turns a drag into a limited divider position and a double click into a
 * collapse request. The colour, the limits and the collapse rules come from the split view; the
 * grab offset is set on a press and used by the moves that follow.
 */
#include "panels/split/MVXSplitDivider.h"

#include "panels/split/MVXSplitView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

MVXSplitDivider::MVXSplitDivider(Qt::Orientation orientation, MVXSplitView *splitView)
    : QSplitterHandle(orientation, splitView), _splitView(splitView)
{
}

void MVXSplitDivider::paintEvent(QPaintEvent *event)
{
    if (!_splitView->dividerColor().isValid()) {
        QSplitterHandle::paintEvent(event);
        return;
    }
    QPainter(this).fillRect(rect(), _splitView->dividerColor());
}

void MVXSplitDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _grabOffset = along(event->position().toPoint());
    QSplitterHandle::mousePressEvent(event);
}

void MVXSplitDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int divider = dividerIndex();
    // Goes through global coordinates because the handle moves under the pointer. Grabbed 3 pixels
    // in, a pointer at 253 puts the handle's edge at 250.
    double position = along(_splitView->mapFromGlobal(event->globalPosition().toPoint())) - _grabOffset;
    position = std::max(position, _splitView->constrainMinCoordinate(position, divider));
    // Applied after the minimum, so the maximum wins if the two cross.
    position = std::min(position, _splitView->constrainMaxCoordinate(position, divider));
    moveSplitter(int(std::lround(position)));
}

void MVXSplitDivider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int divider = dividerIndex();
    // With two subviews both dividers are divider 0: the first subview's rule wins.
    for (const int which : {1, 2}) {
        // The subview before the divider is tried as the first, the one after it as the last.
        const int index = which == 1 ? divider : divider + 1;
        const bool atEnd = which == 1 ? index == 0 : index == _splitView->count() - 1;
        if (!atEnd || !_splitView->shouldCollapseSubviewForDoubleClickOnDivider(_splitView->widget(index), divider))
            continue;
        // State 2 hides the first subview and state 1 the last, hence the swapped numbers.
        if (_splitView->nonCollapsableSubviewsCount() == 0)
            _splitView->setThreeStateWithAnimation(which == 1 ? 2 : 1, true);
        else
            _splitView->setSubviewIsCollapsedWithAnimation(which, true, true);
        return;
    }
}

int MVXSplitDivider::dividerIndex() const
{
    // The splitter counts handles with the subviews: handle i sits before subview i.
    return _splitView->indexOf(const_cast<MVXSplitDivider *>(this)) - 1;
}

double MVXSplitDivider::along(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}
