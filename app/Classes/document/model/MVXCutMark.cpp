/*
 * Keeps a cut's kind and height in one signed number: both setters end in the undoable
 * setPositionValue, and the readers take sign and magnitude apart again.
 */
#include "MVXCutMark.h"

#include "document/model/MVXModelUndo.h"

#include "platform/store/UndoRegistrationBlocker.h"

#include <cmath>

void MVXCutMark::setPositionValue(float value)
{
    const float old = positionValue();
    if (value == old)
        return;
    // Undo runs this same setter with the old signed value, which registers the opposite move and
    // so provides redo.
    MVXModelUndo::registerUndo(this, [this, old] { setPositionValue(old); });
    MVXModelUndo::setActionName(this, "Move Cut Mark");
    // The step registered above is the whole inverse.
    const store::UndoRegistrationBlocker blocker(managedObjectContext());
    gen::MVXCutMark::setPositionValue(value);
}

void MVXCutMark::setPositionValueManual(float position, bool manual)
{
    setPositionValue(manual ? -position : position);
}

bool MVXCutMark::manualCutline() const
{
    return positionValue() < 0.0f;
}

qint64 MVXCutMark::snappedPosition() const
{
    const double position = std::fabs(double(positionValue()));
    // An infinite position would make the conversion undefined.
    constexpr double limit = 0x1p62;
    // NaN fails this comparison too and yields the limit; 200.7 and -200.7 both give 200.
    return position < limit ? qint64(position) : qint64(limit);
}
