#pragma once

#include <QPointF>
#include <QRectF>

// What the document view (the canvas background) reports to the canvas
// controller: the marquee while it is dragged, and where it ended. Held by
// the view without ownership. GUI thread only.
class MVXMainDocumentViewDelegate
{
public:
    virtual ~MVXMainDocumentViewDelegate() = default;

    // The marquee rectangle changed; document-view coordinates (document points).
    virtual void selectionRectChanged(const QRectF &rect) = 0;
    // The button went up at `point` (document-view coordinates), ending a marquee.
    virtual void mouseReleasedAfterSelectionAt(const QPointF &point) = 0;
};
