#pragma once

#include "canvas/drag/MVXDropEventFilter.h"

#include <QList>

class MVXCell;
class MVXMainDocumentViewController;

// The canvas background (outside every page) as a drop target: cells of
// this document dragged there are thrown away, their pictures removed from
// the document. A payload naming no cell of this document (another
// window's cells, foreign data) is refused and deletes nothing.
// GUI thread only.
class MVXBackgroundDropTarget : public MVXDropEventFilter
{
public:
    // Filters the drags of `canvas`'s document view, which owns the target.
    explicit MVXBackgroundDropTarget(MVXMainDocumentViewController &canvas);

protected:
    unsigned dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;
    void performDrop(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;

private:
    QList<MVXCell *> droppedCells(const QMimeData *data) const;
    bool onAPage(const QPointF &scenePoint) const;

    MVXMainDocumentViewController &_canvas;
};
