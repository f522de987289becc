#pragma once

#include "scene/MVXCanvasNode.h"
#include "scene/MVXCellOutline.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

// One stroke of crop marks: thin black lines, dashed for cell outlines.
struct MVXCropMarkPath
{
    QPainterPath path;
    bool dashed = false;
};

// The crop marks of a page: thin black marks that show where each printed
// cell is to be cut, drawn on screen and into print bands. It lies behind
// everything else of the page view and covers it (page-view coordinates).
//
// Modes: 0 none; 1 corner brackets inside every cell; 2 corner marks
// prolonging the cells' edges outwards, or on a grid layout marks at the
// printable area's edges in line with the grid lines (each line once); 3 a
// dashed outline of every cell; any other none. The marks are computed when
// the page controller refreshes them, never while drawing. GUI thread only.
class MVXCropMarksView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXCropMarksView(QGraphicsItem *parent = nullptr);

    int cropMarkMode() const { return _cropMarkMode; }
    // Stores the mode and rebuilds the marks from the last cells given.
    void setCropMarkMode(int mode);
    // Rebuilds the marks for `cells` (page-view outlines, in the page's
    // order); `constrainingRect` is the printable area for grid marks.
    void refreshCropMarks(const QList<MVXCellOutline> &cells, bool isGridLayout, const QRectF &constrainingRect);

    QList<MVXCropMarkPath> cropMarks() const { return _cropMarks; }
    // The union of the marks' outlines (page-view coordinates); marks along
    // one line (grid marks) add nothing, and no marks give the empty rectangle.
    QRectF cropMarksBoundingRect() const;

    // The marks of one cell in `mode` (1 to 3; none for others), half a
    // point outside the bordered cell: its outline shrunk by 4.5 of the 5
    // points of handle margin.
    static QList<MVXCropMarkPath> cropMarksForCell(const MVXCellOutline &cell, int mode);
    // The grid marks of `cells` at the edges of `constrainingRect`.
    static QList<MVXCropMarkPath> gridMarks(const QList<MVXCellOutline> &cells, const QRectF &constrainingRect);
    // Where the marks of `cell` in `mode` paint (their stroked outline's
    // bounds, page-view coordinates); empty when the cell has no marks of its
    // own (no crop marks, or the grid marks of a grid layout).
    static QRectF cellMarksBounds(const MVXCellOutline &cell, int mode, bool isGridLayout);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    void rebuild();

    int _cropMarkMode = 0;
    QList<MVXCellOutline> _cells;
    bool _isGridLayout = false;
    QRectF _constrainingRect;
    QList<MVXCropMarkPath> _cropMarks;
    QList<QPainterPath> _outlines; // what is painted: the marks stroked
};
