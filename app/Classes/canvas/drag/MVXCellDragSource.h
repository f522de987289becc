#pragma once

#include <QList>
#include <QSizeF>

class MVXCellViewController;
class QObject;

// Drags the selected cells out of their place: onto another cell, another
// page or off the pages. The drag carries one item per selected cell (made
// only when a target reads it) and shows the picture of the cell where it
// started, at most 120 points on its longer side.
//
// The batch of cell edits that the press on the cell opened is closed when
// the drag ends, whatever the target did with it, so that the views are
// written back and leave edit mode. GUI thread only.
class MVXCellDragSource final
{
public:
    MVXCellDragSource() = delete;

    // The drag image's size for a cell picture of `size`: the longer side at
    // most 120, the proportions kept.
    static QSizeF dragImageSize(const QSizeF &size);

    // Runs the drag of `selected` (the canvas's selected cells, in order)
    // from `origin` through the current drag service, the picture's corner
    // at the pointer; `dragSource` is the drag's owner (the canvas widget).
    // Closes the batch through `origin`'s page afterwards. Answers whether a
    // target took the drag.
    static bool beginDrag(MVXCellViewController &origin, const QList<MVXCellViewController *> &selected,
                          QObject *dragSource);

    // The mouse took `origin`'s cell beyond where it may go: the drag of the
    // canvas's selected cells starts once the mouse handling has returned
    // (a drop may take the cell's views away, and with them the gesture that
    // asked), owned by the viewport showing the cell. When the cell is gone by
    // then, its page still closes the batch.
    static void startDragLater(MVXCellViewController &origin);
};
