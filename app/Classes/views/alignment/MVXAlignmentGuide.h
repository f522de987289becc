#pragma once

#include "document/model/MVXGuideLine.h"
#include "views/alignment/MVXAutoAlignmentView.h"

#include <QPointer>

// A stored guide line of a page together with the manual alignment line
// shown for it. The position is measured in points from the paper's top
// edge (horizontal lines) or left edge (vertical ones); changes write
// through to the guide line. GUI thread only.
class MVXAlignmentGuide
{
public:
    explicit MVXAlignmentGuide(MVXGuideLine *guide);

    MVXGuideLine *guide() const { return _guide; }
    double position() const { return _position; }
    void setPosition(double position);
    bool isHorizontal() const { return _isHorizontal; }
    void setIsHorizontal(bool horizontal);
    // The line shown for the guide; nullptr before the canvas made one.
    const MVXAutoAlignmentView::Line &userInfo() const { return _userInfo; }
    void setUserInfo(const MVXAutoAlignmentView::Line &line) { _userInfo = line; }

private:
    QPointer<MVXGuideLine> _guide;
    double _position = 0.0;
    bool _isHorizontal = false;
    MVXAutoAlignmentView::Line _userInfo;
};
