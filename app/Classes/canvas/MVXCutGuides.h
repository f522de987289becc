#pragma once

#include "scene/MVXCellOutline.h"
#include "layout/geometry/MVXSpanSet.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

class MVXGuide;

// A vertical stretch of a page view: where it starts and how long it is (points).
struct MVXExtent
{
    double start = 0.0;
    double length = 0.0;

    friend bool operator==(const MVXExtent &, const MVXExtent &) = default;
};

// The arithmetic of a roll page's cuts, apart from any view: where the
// automatic cuts go for a cutting mode, how far the print reaches, where the
// printer cuts and into how many pieces. Positions are page-view y
// coordinates in points (the paper's top edge at 12). Pure functions.
class MVXCutGuides final
{
public:
    // The vertical spans of the bordered cells: each outline shrunk by its
    // 5-point handle margin along its own axes, so that a cut after a span
    // falls at the border's outer edge and cells that merely touch stay
    // separate groups. `cropMarks`, one rectangle per cell (page view; empty
    // for none), are where each cell's own crop marks paint: a cell's span
    // reaches over them, so that its marks stay on its piece of the roll,
    // but never so far that a cut would fall on a cell above or below it.
    static MVXSpanSet spansForCells(const QList<MVXCellOutline> &cells, const QList<QRectF> &cropMarks = {});

    // Where `mode` (0 after the last group, 1 after every group, 2 before
    // and after every group; any other mode none) puts automatic cuts for
    // `spans`. Borderless prints cut 4 points into the pictures, and a cut
    // above a group that reaches into the top overhang (`topMargin` < 0)
    // lies just below the paper's top edge.
    static QList<qint64> automaticCutPositions(const MVXSpanSet &spans, int mode, bool borderless, double topMargin);

    // The vertical extent of the cells' bounding boxes (`cellFrames`, page
    // view) and the crop marks: from 0 (or from the first cell when the page
    // has visible cut guides) to the lowest edge.
    static MVXExtent imageExtents(const QList<QRectF> &cellFrames, const QRectF &cropMarksRect, bool hasCutmarks);
    // `images` widened to reach every visible guide (a manual cut line one
    // point further); `images` when the guides are hidden.
    static MVXExtent imageAndCutsExtents(const MVXExtent &images, const QList<const MVXGuide *> &guides,
                                         bool guidesHidden);
    // Positions of the visible guides that are (`manual`) or are not manual
    // cut lines, ascending, each once; empty when the guides are hidden.
    static QList<qint64> cuttingPositions(const QList<const MVXGuide *> &guides, bool guidesHidden, bool manual);
    // The pieces the automatic cuts make of `images`: at least 1.
    static quint64 numberOfCutSections(const MVXExtent &images, const QList<const MVXGuide *> &guides,
                                       bool guidesHidden);
};
