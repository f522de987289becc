#pragma once

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include <QHash>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class MVXCell;
class MVXCellViewController;
class MVXImage;
class MVXMainDocumentViewController;
class MVXPageViewController;

// A document on a real canvas, for tests of cells: a free layout (cells
// placed by hand), the canvas controller with its page controllers, and the
// test's services. Cells added with addCell() go on a page that has made its
// cells, as a page in view has (those of a canvas not shown wait until asked),
// and get their controllers through the page's own announcement. settle()
// runs what the canvas deferred (the scheduler, the notification queue,
// deferred deletions). GUI thread only.
class CellCanvas
{
public:
    CellCanvas();
    ~CellCanvas();

    // The canvas, made on first use (after the model the test set up).
    MVXMainDocumentViewController &canvas();
    // Lets the canvas go: the next canvas() is made for the document as it
    // is then, as when the document is opened.
    void resetCanvas();
    MVXPageViewController &page(qsizetype index = 0);
    MVXCell *addCell(const QRectF &frame, MVXImage *image = nullptr, double rotation = 0, qsizetype page = 0);
    // The controller of `cell` on its page; nullptr when there is none.
    MVXCellViewController *controllerFor(const MVXCell *cell, qsizetype page = 0);
    void settle();
    // Shows the canvas in a view `width` wide with room for 900 points of
    // page, at 100 percent, scrolled to the first page and painted once: the
    // pages near it make their cells, those further down wait.
    void showAtFirstPage(int width);
    // The selection as "<selected cells>|<current cell>", each cell by its
    // name in `names`, the selected ones in name order: "ab|b".
    QString selectionState(const QHash<const MVXCell *, QString> &names);

    CanvasTestEnvironment services;
    ModelBuilder model;

private:
    std::unique_ptr<MVXMainDocumentViewController> _canvas;
};
