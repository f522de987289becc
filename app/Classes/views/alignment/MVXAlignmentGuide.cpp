/*
 * Copies position and direction from the guide line once, at construction, and writes later
 * changes back to it; without a guide line, or after its deletion clears the QPointer, changes
 * stay in this object.
 */
#include "views/alignment/MVXAlignmentGuide.h"

#include "document/model/MVXGuideLine.h"

MVXAlignmentGuide::MVXAlignmentGuide(MVXGuideLine *guide) : _guide(guide)
{
    if (guide) {
        _position = guide->positionValue();
        _isHorizontal = guide->isHorizontalValue();
    }
}

void MVXAlignmentGuide::setPosition(double position)
{
    _position = position;
    // The guide line receives a float, while _position keeps the full double.
    if (_guide)
        _guide->setPositionValue(float(position));
}

void MVXAlignmentGuide::setIsHorizontal(bool horizontal)
{
    _isHorizontal = horizontal;
    if (_guide)
        _guide->setIsHorizontalValue(horizontal);
}
