#pragma once

#include <QPointF>

class MVXRulerView;

// Who takes a mouse press in a ruler: the canvas's alignment overlay, which
// pulls a manual alignment line out of it. Held by the ruler without
// ownership. GUI thread only.
class MVXRulerClient
{
public:
    virtual ~MVXRulerClient() = default;

    // The button went down at `point`, in the ruler's own coordinates; the
    // movements and the release that follow come after it.
    virtual void rulerViewHandleMouseDown(MVXRulerView &ruler, const QPointF &point) = 0;
    virtual void rulerViewHandleMouseDragged(MVXRulerView &, const QPointF &) {}
    virtual void rulerViewHandleMouseUp(MVXRulerView &, const QPointF &) {}
};
