#pragma once

#include <QAbstractSpinBox>
#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

// The small up-and-down arrows beside a number field, drawn from the named
// images "stepper-up", "stepper-down", their "-pressed" looks and, while
// disabled, their "-inactive" looks. The halves overlap by one pixel row.
//
// A press in the upper half steps the paired spin box up, in the lower half
// down, and repeats while the button is held over that half; the pressed half
// shows its pressed image until the button is released. The stepper takes no
// keyboard focus: the spin box beside it has the keys. GUI thread only.
class MVXStepper : public QWidget
{
    Q_OBJECT

public:
    enum class Pressed { None = 0, Up = 1, Down = 2 };

    explicit MVXStepper(QWidget *parent = nullptr);

    // The spin box the stepper steps, which then shows no buttons of its own;
    // not owned, forgotten when it is destroyed; null for none.
    void setSpinBox(QAbstractSpinBox *spinBox);
    QAbstractSpinBox *spinBox() const { return _spinBox; }

    // The half held down now.
    Pressed pressed() const { return _pressed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Pressed halfAt(const QPointF &point) const;
    void step();
    void release();

    QPointer<QAbstractSpinBox> _spinBox;
    Pressed _pressed = Pressed::None;
    bool _overPressedHalf = false;
    QBasicTimer _repeat;
};
