#pragma once

#include <QObject>

class QWidget;

// In a scrolling column of controls, the wheel scrolls the column: over a
// value control the user has not focused (a combo box, a spin box, a slider)
// it goes on to the column instead of changing the value on its way past.
// Once focused (clicked, tabbed to), the control takes the wheel as usual.
// Follows the controls added to the column later. GUI thread only.
class MVXColumnWheelFilter final : public QObject
{
    Q_OBJECT

public:
    // Watches `column` and every widget in it, for as long as `column` lives.
    static void watch(QWidget *column);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MVXColumnWheelFilter(QObject *parent);
    void watchTree(QWidget *root);
};
