#pragma once

#include "canvas/MVXCanvasEnvironment.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

class MVXCanvasSelection;
class MVXCellAlignment;
class MVXSelectionOperations;
class MVXCellViewController;
class MVXPageViewController;

// What a page view controller asks of the canvas controller: where its page
// sits on the canvas, the page order, and the canvas-wide settings. The page
// controller holds it without owning it. GUI thread only.
class MVXDocumentViewDelegate
{
public:
    virtual ~MVXDocumentViewDelegate() = default;

    // The page's paper rectangle on the canvas, document points.
    virtual QRectF frameForPage(const MVXPageViewController *controller) const = 0;
    // Position of the controller in the page order; -1 when it is not there.
    virtual qsizetype indexOfPage(const MVXPageViewController *controller) const = 0;
    virtual qsizetype getPageCount() const = 0;
    // No on roll paper; otherwise whether that page's layout places freely.
    virtual bool canAddOrDeletePageAtIndex(qsizetype index) const = 0;
    // Whether layout placeholders are drawn on empty pages.
    virtual bool shouldShowLayoutRects() const = 0;
    // Whether a page's cell controllers may wait until the canvas shows the
    // page, something asks for them or the page's cells change
    // (MVXPageCells::load):
    // then opening a document of thousands of pictures builds the cells in
    // view only. No by default.
    virtual bool pageCellsMayWait() const { return false; }
    virtual const MVXCanvasEnvironment &environment() const = 0;

    // The canvas's selection, which its cells report to, and the operations
    // on the selected cells of all pages.
    virtual MVXCanvasSelection &selection() = 0;
    virtual MVXSelectionOperations &operations() = 0;
    // Every selected cell's controller, each once, in page order.
    virtual QList<MVXCellViewController *> getAllSelectedCells() const = 0;

    // The snapping of cells moved or resized by the mouse to the alignment lines.
    virtual MVXCellAlignment &alignment() = 0;
};
