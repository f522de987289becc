#pragma once

#include "document/pdf/MVXPDFPage.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

// A PDF page as an image object, made by MVXPDFPage::image(): it has the
// page's natural size (the crop box as seen, in points) and draws the page
// into any rectangle, rendered afresh at the resolution of the device drawn
// on, so it stays sharp at any zoom (a page picker's thumbnails, a preview).
//
// Immutable; it keeps the page's document open while it exists. Any thread
// may draw it, also at once.
class MVXPDFPageImage final
{
public:
    // The page that `page` shows now; later changes of `page` leave it be.
    explicit MVXPDFPageImage(const MVXPDFPage &page);

    // The page's size as seen, that is after its rotation, in points.
    QSizeF size() const { return _size; }

    // Draws the page, upright as it is seen, stretched over `rect` (in the
    // painter's coordinates, y down), on what is already there: the page has
    // no background of its own. Draws nothing, with a log line, when `rect`
    // covers less than a device pixel either way, more than
    // MVXPDFPage::kMaxBitmapPixels, or the page cannot be rendered.
    void drawInRect(QPainter &painter, const QRectF &rect) const;

private:
    MVXPDFPage::PDFPage _page;
    QSizeF _size;
};
