/*
 * Holds a guide's position and kind, copied once from its cut mark; later changes of the mark must
 * be brought in from outside.
 */
#include "views/MVXGuide.h"

#include "document/model/MVXCutMark.h"

MVXGuide::MVXGuide(MVXCutMark *cutmark) : _cutmark(cutmark)
{
    if (cutmark) {
        position = cutmark->snappedPosition();
        manualCutline = cutmark->manualCutline();
    }
}

MVXCutMark *MVXGuide::cutmark() const
{
    return _cutmark;
}

QRectF MVXGuide::rectInFrame(const QRectF &frame) const
{
    // Position 100 gives y 99 to 101; only the frame's size counts.
    const double p = double(position);
    return vertical ? QRectF(p - 1.0, 0.0, 2.0, frame.height()) : QRectF(0.0, p - 1.0, frame.width(), 2.0);
}

int MVXGuide::compare(const MVXGuide &other) const
{
    return position < other.position ? -1 : position > other.position ? 1 : 0;
}
