#pragma once

#include <QLabel>

// The arrow beside the start wizard's active step, sliding to the step made
// active. GUI thread only.
class MVXWizardStepArrow final : public QLabel
{
public:
    explicit MVXWizardStepArrow(QWidget *parent = nullptr);

    // Slides over a quarter second to point at `step`, a widget beside the
    // arrow in the same parent.
    void slideTo(const QWidget &step);
};
