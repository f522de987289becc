#pragma once

#include "MOGenerated/MVXCutMark.h"

// A cut across a page at a height in points. The sign of the stored position
// carries the kind: a cut placed by the user (manual) is stored negated, an
// automatic one as it is; the true position is the absolute value.
class MVXCutMark : public gen::MVXCutMark
{
public:
    using gen::MVXCutMark::MVXCutMark;

    // Stores the raw, signed value as one undoable step ("Move Cut Mark").
    void setPositionValue(float value);
    // Stores -position for a manual cut, position otherwise. Callers that move
    // a cut pass its kind along, so the kind survives the move.
    void setPositionValueManual(float position, bool manual);
    // The stored position is below zero (a manual cut at 0 reads as automatic).
    bool manualCutline() const;
    // The true position in whole points, truncated toward zero.
    qint64 snappedPosition() const;
};
