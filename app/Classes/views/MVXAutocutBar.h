#pragma once

#include <QWidget>

class QButtonGroup;
class QAbstractButton;

// The bar under the canvas that picks the automatic-cutting mode of a roll:
// one exclusive segment per mode, whose index is the mode (0 a cut after
// the last group of pictures, 1 after every group, 2 before and after every
// group, 3 the user's cut marks, 4 none). It only shows and reports a click;
// the canvas controller stores the mode and shows the bar on roll paper only.
// GUI thread only.
class MVXAutocutBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int segmentCount = 5;

    explicit MVXAutocutBar(QWidget *parent = nullptr);

    // The checked segment; -1 when none is.
    int selectedSegment() const;
    // Checks `segment` without announcing it; a segment outside the bar
    // checks none.
    void setSelectedSegment(int segment);
    QAbstractButton *segmentButton(int segment) const;

signals:
    // The user clicked `segment`.
    void segmentClicked(int segment);

private:
    QButtonGroup *_segments;
};
