/*
 * Turns cell outlines into cut positions, and guides already placed into page extents and piece
 * counts. The set built by spansForCells has the form automaticCutPositions takes, and the extent
 * from imageExtents is what imageAndCutsExtents widens and numberOfCutSections divides. Guides are
 * only read, and hidden ones are passed over. No state is kept between calls, so the caller
 * carries each result to the next step.
 */
#include "canvas/MVXCutGuides.h"

#include "layout/geometry/MVXRectTools.h"
#include "views/MVXGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The handle margin around a bordered cell in its outline.
constexpr double spanInset = 5.0;
// How far a borderless cut lies inside the picture.
constexpr double borderlessCutOffset = 4.0;

} // namespace

MVXSpanSet MVXCutGuides::spansForCells(const QList<MVXCellOutline> &cells, const QList<QRectF> &cropMarks)
{
    // All boxes are built before any span, because the reach of one cell's crop marks depends on
    // the boxes of the others.
    QList<QRectF> boxes;
    boxes.reserve(cells.size());
    for (const MVXCellOutline &cell : cells) {
        const QRectF inset =
            MVXRectTools::insetRectRotatedByDegreesDxDy(cell.frame, cell.rotation, spanInset, spanInset);
        boxes << MVXRectTools::boundingRectForRectRotatedByDegrees(inset, cell.rotation);
    }
    MVXSpanSet spans;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QRectF &box = boxes[i];
        // An index past the end of the list yields an empty rectangle, so a short or omitted
        // `cropMarks` means no marks for those cells.
        const QRectF marks = cropMarks.value(i);
        if (marks.isEmpty()) {
            spans.addSpan(MVXSpan{box.top(), box.bottom()});
            continue;
        }
        // The marks reach no further than where a cut would fall on a cell
        // above or below: cells apart keep their own pieces.
        double highest = -std::numeric_limits<double>::infinity();
        double lowest = std::numeric_limits<double>::infinity();
        for (const QRectF &other : std::as_const(boxes)) {
            // Boxes overlapping this one vertically, such as a neighbour beside it, set no limit.
            // With a box above ending at 195, marks from 190 and an own top of 230, the span
            // starts at 205.
            if (other.bottom() <= box.top())
                highest = std::max(highest, other.bottom() + 2 * spanInset);
            if (other.top() >= box.bottom())
                lowest = std::min(lowest, other.top() - 2 * spanInset);
        }
        // The outer min and max keep the span from shrinking below the cell's own box when a
        // neighbour is closer than the limit allows.
        spans.addSpan(MVXSpan{std::min(box.top(), std::max(marks.top(), highest)),
                              std::max(box.bottom(), std::min(marks.bottom(), lowest))});
    }
    return spans;
}

QList<qint64> MVXCutGuides::automaticCutPositions(const MVXSpanSet &spans, int mode, bool borderless,
                                                  double topMargin)
{
    const double offset = borderless ? borderlessCutOffset : 0.0;
    const double overhang = borderless ? std::min(topMargin, 0.0) : 0.0;
    QList<qint64> positions;
    switch (mode) {
    case 0:
        if (spans.maximumValue() > 0.0)
            positions << qint64(std::ceil(spans.maximumValue() - offset));
        break;
    case 1:
        spans.enumerateSpansUsingBlock(
            [&](double, double end, bool &) { positions << qint64(std::ceil(end - offset)); });
        break;
    case 2:
        spans.enumerateSpansUsingBlock([&](double start, double end, bool &) {
            // Borderless with a top margin of -10, a span starting at 6 is cut at 11, one starting
            // at 20 at 24.
            positions << qint64(start < -overhang ? std::ceil(1.0 - overhang) : std::ceil(start + offset));
            // Rounded down, unlike the other modes: a bordered end of 195.5 gives 195 here and 196
            // there.
            positions << qint64(std::floor(end - offset));
        });
        break;
    default:
        break;
    }
    return positions;
}

MVXExtent MVXCutGuides::imageExtents(const QList<QRectF> &cellFrames, const QRectF &cropMarksRect, bool hasCutmarks)
{
    double start = hasCutmarks ? std::numeric_limits<double>::max() : 0.0;
    double end = std::numeric_limits<double>::min();
    if (!cropMarksRect.isEmpty()) {
        // The marks replace both initial values, so even the 0 start gives way to their top.
        start = cropMarksRect.top();
        end = cropMarksRect.bottom();
    }
    for (const QRectF &frame : cellFrames) {
        start = std::min(start, frame.top());
        end = std::max(end, frame.bottom());
    }
    return MVXExtent{start, end - start};
}

MVXExtent MVXCutGuides::imageAndCutsExtents(const MVXExtent &images, const QList<const MVXGuide *> &guides,
                                            bool guidesHidden)
{
    if (guidesHidden)
        return images;
    double start = images.start;
    double end = images.start + images.length;
    for (const MVXGuide *guide : guides) {
        if (guide->hidden)
            continue;
        const double p = double(guide->position);
        start = std::min(start, p);
        // With `>=`, a manual line and an automatic cut both at the end give the same extent in
        // either order.
        if (p >= end)
            end = p + (guide->manualCutline ? 1.0 : 0.0);
    }
    return MVXExtent{start, end - start};
}

QList<qint64> MVXCutGuides::cuttingPositions(const QList<const MVXGuide *> &guides, bool guidesHidden, bool manual)
{
    QList<qint64> positions;
    if (guidesHidden)
        return positions;
    for (const MVXGuide *guide : guides) {
        if (!guide->hidden && guide->manualCutline == manual)
            positions << guide->position;
    }
    // Sorting must come first, since std::unique drops only adjacent duplicates.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

quint64 MVXCutGuides::numberOfCutSections(const MVXExtent &images, const QList<const MVXGuide *> &guides,
                                          bool guidesHidden)
{
    quint64 count = 0;
    double last = images.start;
    // Over the cuts in order along the page: marks placed by the user come in
    // the order they were made, which says nothing about where they lie.
    for (const qint64 position : cuttingPositions(guides, guidesHidden, false)) {
        if (double(position) > last)
            ++count;
        last = double(position);
    }
    // A remainder of one point or less is no piece: an extent of 0 to 400 cut at 100 and 250 gives
    // 3, cut at 100 and 400 gives 2.
    if (images.start + images.length > last + 1.0)
        ++count;
    return std::max<quint64>(count, 1u);
}
