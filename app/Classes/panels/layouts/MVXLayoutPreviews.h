#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QImage>
#include <QSizeF>

class MVXLayout;

// The pictures of the layout browser, drawn for one paper: a template's
// cells on the first page, and the cross of a template that cannot be used.
// Sizes are in points, one pixel per point; an infinite page height is roll
// paper. GUI thread only, like layouts.
class MVXLayoutPreviews final
{
public:
    MVXLayoutPreviews(const QSizeF &pageSize, const MVXEdgeInsets &margins);

    // Fits the page into `box` (changed in place to the page's proportions,
    // or to the box's own on roll paper) and answers the scale from points
    // of the page to points of the box; 1 with the box unchanged when a side
    // of the page is 0 or less.
    double adjustImageSize(QSizeF &box) const;

    // The cells of the template's first page in gray (light gray when the
    // template is switched off) on white, scaled into `box`. On roll paper a
    // grid is drawn on a page at least its minimum height plus the top and
    // bottom margin. Null when a side of the page is 0 or less.
    QImage previewImage(const MVXLayout &layout, const QSizeF &box, bool switchedOn) const;
    // Both diagonals in gray over white, in the page's proportions within
    // `box`. Null when a side of the page is 0 or less. Drawn once per box:
    // every unusable template of a reload shares the one bitmap.
    QImage unselectableImage(const QSizeF &box) const;

private:
    bool hasPage() const;
    bool isRollPaper() const;
    static QImage whiteImage(const QSizeF &size);

    QSizeF _pageSize;
    MVXEdgeInsets _margins;
    mutable QSizeF _crossBox;
    mutable QImage _cross;
};
