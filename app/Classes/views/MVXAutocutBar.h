#pragma once

#include "widgets/controls/MVXTexturedBackgroundView.h"

class MVXSegmentedControl;

// The grey bar under the canvas that picks the automatic-cutting mode of a
// roll: one segment per mode, whose index is the mode (0 a cut after the last
// group of pictures, 1 after every group, 2 before and after every group, 3
// the user's cut marks, 4 none). It only shows and reports a click; the canvas
// controller stores the mode and shows the bar on roll paper only.
// GUI thread only.
class MVXAutocutBar : public MVXTexturedBackgroundView
{
    Q_OBJECT

public:
    static constexpr int segmentCount = 5;

    explicit MVXAutocutBar(QWidget *parent = nullptr);

    // The selected segment; -1 when none is.
    int selectedSegment() const;
    // Selects `segment` without announcing it; a segment outside the bar
    // selects none.
    void setSelectedSegment(int segment);
    MVXSegmentedControl *segmentedControl() const { return _segments; }

signals:
    // The user clicked `segment`.
    void segmentClicked(int segment);

private:
    MVXSegmentedControl *_segments;
};
