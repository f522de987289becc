#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QRectF>

class QPainter;

// What the band iterator asks of the view it renders (a page of the
// document). Every call comes on the GUI thread.
class MVXViewIteratorProtocol
{
public:
    virtual ~MVXViewIteratorProtocol() = default;

    // The view's bounds in points, y growing downwards.
    virtual QRectF bounds() const = 0;
    // The printable content inside the bounds.
    virtual MVXEdgeInsets contentInsets() const { return {}; }
    // Readies the view for output (hides guides and decorations) until restoreView().
    virtual void prepareView() {}
    virtual void restoreView() {}
    // Draws `rect` (view points) with the painter's transform, which maps
    // view points to the band's pixels.
    virtual void drawRect(QPainter &painter, const QRectF &rect) = 0;
};
