#pragma once

#include <QPointer>
#include <QRectF>
#include <QtGlobal>

class MVXCutMark;

// One cut guide on a page: a line across the page at `position` (page-view
// y, whole points; x for a vertical guide). A guide bound to a cut mark
// shows it (custom guide); one without is an automatic guide the page makes
// from its cells. Owned by its guide view controller. GUI thread only.
class MVXGuide
{
public:
    MVXGuide() = default;
    // A guide at the cut mark's position and of its kind.
    explicit MVXGuide(MVXCutMark *cutmark);

    bool dragging = false;
    // The user cuts here by hand; the printer does not.
    bool manualCutline = false;
    bool vertical = false;
    // Neither drawn nor hit nor tracked.
    bool hidden = false;
    qint64 position = 0;

    // nullptr for an automatic guide, or when the cut mark went away.
    MVXCutMark *cutmark() const;

    // The band two points thick along the guide across `frame`.
    QRectF rectInFrame(const QRectF &frame) const;
    // -1, 0 or 1 as this guide lies before, at or after `other`.
    int compare(const MVXGuide &other) const;

private:
    QPointer<MVXCutMark> _cutmark;
};
