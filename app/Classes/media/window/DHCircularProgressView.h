#pragma once

#include <QList>
#include <QWidget>

// Progress as two pies over each other in a 36 × 36 square at the view's
// lower-left corner, whatever the view's size: an outer ring for the
// progress within the current step, an inner pie for the overall progress,
// both starting at 12 o'clock and running clockwise, with the application
// image "progressImage" in a core disc in the middle. Without steps ring and
// pie show the same fraction. A value at or beyond the maximum (a zero
// maximum included) draws full circles, one below zero empty ones.
// Each operation here marks the view for redrawing. GUI thread only.
class DHCircularProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit DHCircularProgressView(QWidget *parent = nullptr);

    // The value at which the progress is complete; 0 at first.
    double maxValue() const { return _max; }
    void setMaxValue(double value);
    // 0 at first.
    double currentValue() const { return _current; }
    void setCurrentValue(double value);
    // Adds `amount` to the current value, stopping at the maximum.
    void incrementBy(double amount);
    // The values at which steps end, ascending; none at first.
    const QList<double> &incrementalSteps() const { return _steps; }
    void setIncrementalSteps(const QList<double> &steps);

    // The first step value not below the current value; the maximum when
    // there is none.
    double currentStepMaxValue() const;
    // The last step value below the current value; 0 when there is none.
    double previousStepMaxValue() const;

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _max = 0.0;
    double _current = 0.0;
    QList<double> _steps;
};
