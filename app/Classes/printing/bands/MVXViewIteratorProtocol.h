#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QRectF>

class QPainter;

// What the band iterator asks of the view it renders (a page of the
// document). Every call comes on the GUI thread, but the draws of a view
// that is drawn side by side, which also come from the thread pool while the
// GUI thread waits for them.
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
    // view points to the band's pixels. Once per band, or for a view drawn
    // side by side several times per band, as below.
    virtual void drawRect(QPainter &painter, const QRectF &rect) = 0;
    // Whether the band's rows may be drawn side by side: drawRect() is then
    // called for the page's first row alone, then for the rows of each band
    // in strips on several threads at once, each with a painter of its own.
    // What a draw keeps for later draws is made by the first one and
    // guarded; the rest of the view is only read.
    virtual bool drawsSideBySide() const { return false; }
};
