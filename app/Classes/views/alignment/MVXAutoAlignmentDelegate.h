#pragma once

#include <QList>
#include <QRectF>

#include <memory>

class MVXAlignmentLine;

// What the alignment overlay asks of the canvas: where the pages lie, and
// storing or deleting a manual line as a guide line of a page. Not owned.
// GUI thread only.
class MVXAutoAlignmentDelegate
{
public:
    virtual ~MVXAutoAlignmentDelegate() = default;

    // The pages' frames in the overlay's coordinates, in page order.
    virtual QList<QRectF> getPossibleAlignmentAreas() const = 0;
    // A manual line was dropped on the page of its area.
    virtual void addAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line) = 0;
    // A manual line left the page of its area.
    virtual void removeAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line) = 0;
};
