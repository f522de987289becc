/*
 * Checks the geometry of crop marks, first from the static functions that build them and then as
 * held by a view. Paths are broken into line segments, so a test can compare single strokes with
 * coordinates worked out by hand. The expected values share one rule: marks sit 4.5 inside the
 * cell's frame.
 */
#include "views/MVXCropMarksView.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The line segments of a path, as (from, to) pairs.
QList<QLineF> segments(const QPainterPath &path)
{
    QList<QLineF> lines;
    QPointF from;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isLineTo())
            lines << QLineF(from, QPointF(e.x, e.y));
        // Updated for each element, moves included: a move sets the start of the next line without
        // adding a segment itself.
        from = QPointF(e.x, e.y);
    }
    return lines;
}

// For points that went through sine and cosine, where rounding rules out an exact comparison.
bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

MVXCellOutline cell(const QRectF &frame, double rotation = 0.0)
{
    return MVXCellOutline{frame, rotation};
}

} // namespace

TEST(MVXCropMarksView, CornerMarksOfOneCellByMode)
{
    // Inset by 4.5 on each side, this frame becomes 200 × 150 at (104.5, 104.5), because 209 − 9 =
    // 200 and 159 − 9 = 150.
    const MVXCellOutline c = cell(QRectF(100, 100, 209, 159));
    struct Case
    {
        const char *name;
        int mode;
        QList<QLineF> firstSegments;
    } const cases[] = {
        {"inside brackets", 1, {QLineF(104.5, 104.5, 124.5, 104.5)}},
        {"outside marks", 2, {QLineF(104.5, 104.5, 84.5, 104.5)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QList<MVXCropMarkPath> marks = MVXCropMarksView::cropMarksForCell(c, k.mode);
        ASSERT_EQ(marks.size(), 1);
        EXPECT_FALSE(marks[0].dashed);
        const QList<QLineF> lines = segments(marks[0].path);
        // Two strokes for each of the four corners. Inside brackets run 20 from the corner into
        // the cell, outside marks 20 away from it.
        ASSERT_EQ(lines.size(), 8);
        EXPECT_EQ(lines[0], k.firstSegments[0]);
        // The fifth runs along the left edge from the same corner.
        const double d = k.mode == 1 ? 20 : -20;
        EXPECT_EQ(lines[4], QLineF(104.5, 104.5, 104.5, 104.5 + d));
    }
    // Mode 3: one dashed outline along the cell shrunk by 4.5.
    const QList<MVXCropMarkPath> outline = MVXCropMarksView::cropMarksForCell(c, 3);
    ASSERT_EQ(outline.size(), 1);
    EXPECT_TRUE(outline[0].dashed);
    EXPECT_EQ(outline[0].path.boundingRect(), QRectF(104.5, 104.5, 200, 150));
    // Modes outside 1 to 3 give no marks, negative ones included.
    for (const int none : {0, 4, -1})
        EXPECT_TRUE(MVXCropMarksView::cropMarksForCell(c, none).isEmpty()) << none;
}

TEST(MVXCropMarksView, MarksFollowARotatedCell)
{
    const QList<MVXCropMarkPath> marks = MVXCropMarksView::cropMarksForCell(cell(QRectF(100, 100, 209, 159), 30), 3);
    ASSERT_EQ(marks.size(), 1);
    const QList<QLineF> lines = segments(marks[0].path);
    ASSERT_GE(lines.size(), 3);
    // The outline starts at the turned inset origin and runs down the turned left edge.
    const double a = 30 * M_PI / 180;
    // The inset corner (4.5, 4.5) turned by 30 degrees about the frame's top left corner, not its
    // centre: about (1.65, 6.15) from (100, 100). The left edge of 150 turns the same way, into
    // the offset (−75, 129.9).
    const QPointF origin(100 + 4.5 * std::cos(a) - 4.5 * std::sin(a), 100 + 4.5 * std::sin(a) + 4.5 * std::cos(a));
    EXPECT_TRUE(nearlyEqual(lines[0].p1(), origin));
    EXPECT_TRUE(nearlyEqual(lines[0].p2(), origin + QPointF(-150 * std::sin(a), 150 * std::cos(a))));
}

TEST(MVXCropMarksView, GridMarksStandAtThePrintableEdgesOncePerLine)
{
    const QRectF printable(72, 12, 600, 800);
    // Two cells whose inset edges meet at x 295, and ones with edges at 300 across and along.
    const QList<MVXCellOutline> cells{cell(QRectF(100, 100, 200, 150)), cell(QRectF(290, 100, 200, 150)),
                                      cell(QRectF(100, 95, 100, 210)), cell(QRectF(295, 400, 100, 100))};
    // The inset edges behind the counts below: the first cell ends at 300 − 4.5 = 295.5 and the
    // second starts at 290 + 4.5 = 294.5, which pass for one line, marked at 295.5. The fourth
    // starts at 295 + 4.5 = 299.5, and the third ends at 305 − 4.5 = 300.5.
    const QList<MVXCropMarkPath> marks = MVXCropMarksView::gridMarks(cells, printable);
    QList<double> verticals;
    QList<double> horizontals;
    for (const MVXCropMarkPath &mark : marks) {
        const QList<QLineF> lines = segments(mark.path);
        // One stroke of 20 at either end of the line, within the printable area: a vertical line
        // is marked from 12 to 32 and from 792 to 812, the area's lower edge being 12 + 800.
        ASSERT_EQ(lines.size(), 2);
        if (lines[0].x1() == lines[0].x2()) {
            verticals << lines[0].x1();
            EXPECT_EQ(lines[0], QLineF(lines[0].x1(), 12, lines[0].x1(), 32));
            EXPECT_EQ(lines[1], QLineF(lines[0].x1(), 792, lines[0].x1(), 812));
        } else {
            horizontals << lines[0].y1();
            EXPECT_EQ(lines[0], QLineF(72, lines[0].y1(), 92, lines[0].y1()));
        }
    }
    EXPECT_EQ(verticals.count(295.5), 1) << "the shared edge, with the first cell's offset";
    EXPECT_EQ(verticals.count(294.5), 0);
    EXPECT_EQ(verticals.count(299.5), 1) << "a left edge at 300";
    EXPECT_EQ(horizontals.count(300.5), 1) << "a bottom edge at 300";

    MVXCropMarksView view;
    view.refreshCropMarks(cells, true, printable);
    view.setCropMarkMode(2);
    EXPECT_EQ(view.cropMarks().size(), marks.size());
    // A rectangle counts as empty once its width or height is zero, so this asks for less than a
    // comparison with QRectF().
    EXPECT_TRUE(view.cropMarksBoundingRect().isEmpty()) << "marks along lines enclose nothing";
}

TEST(MVXCropMarksView, TheModeDecidesWhatTheViewHoldsAndEncloses)
{
    const QList<MVXCellOutline> cells{cell(QRectF(100, 100, 209, 159)), cell(QRectF(100, 300, 100, 100))};
    MVXCropMarksView view;
    view.refreshCropMarks(cells, false, QRectF(72, 12, 600, 800));
    EXPECT_TRUE(view.cropMarks().isEmpty()) << "mode 0 at creation";
    EXPECT_EQ(view.cropMarksBoundingRect(), QRectF());
    view.setCropMarkMode(4);
    EXPECT_TRUE(view.cropMarks().isEmpty());
    view.setCropMarkMode(3);
    EXPECT_EQ(view.cropMarks().size(), 2);
    // The second cell's outline spans 304.5 to 395.5 down, so both together reach from 104.5 to
    // 395.5, a height of 291. The wider first cell sets the width of 200.
    EXPECT_EQ(view.cropMarksBoundingRect(), QRectF(104.5, 104.5, 200, 291));
    view.setCropMarkMode(2);
    // The same area grown by the 20 of the outside marks on each side: 200 + 40 and 291 + 40.
    EXPECT_EQ(view.cropMarksBoundingRect(), QRectF(84.5, 84.5, 240, 331));
}
