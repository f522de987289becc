/*
 * Lays out a caption and a segmented control, and passes selection and clicks straight through to
 * that control. The bar keeps no copy of the selection, so the control's state is the only one
 * here.
 */
#include "views/MVXAutocutBar.h"

#include "widgets/controls/MVXSegmentedControl.h"

#include <QHBoxLayout>
#include <QLabel>

MVXAutocutBar::MVXAutocutBar(QWidget *parent)
    : MVXTexturedBackgroundView(parent), _segments(new MVXSegmentedControl(this))
{
    setBackgroundColor(QColor::fromRgbF(0.7f, 0.7f, 0.7f));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(tr("Cutting:"), this));
    layout->addSpacing(6);
    // The position in this array is the mode reported by segmentClicked(), so reordering titles
    // changes what a click means.
    const QString titles[segmentCount] = {tr("After Last Picture"), tr("After Each Group"),
                                          tr("Around Each Group"), tr("Custom Cut Marks"), tr("None")};
    _segments->setSegmentCount(segmentCount);
    for (int segment = 0; segment < segmentCount; ++segment)
        _segments->setLabelForSegment(titles[segment], segment);
    // In a narrow window the bar gives way (its labels cut short), not the
    // sidebars beside the canvas.
    _segments->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(_segments);
    // The stretch takes the spare width and keeps the control beside its caption.
    layout->addStretch();
    connect(_segments, &MVXSegmentedControl::segmentClicked, this, &MVXAutocutBar::segmentClicked);
}

int MVXAutocutBar::selectedSegment() const
{
    return _segments->selectedSegment();
}

void MVXAutocutBar::setSelectedSegment(int segment)
{
    _segments->setSelectedSegment(segment);
}
