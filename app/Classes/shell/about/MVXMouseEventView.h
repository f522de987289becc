#pragma once

#include <QWidget>

class QMouseEvent;

// Who hears the presses a MVXMouseEventView catches.
class MVXMouseEventDelegate
{
public:
    virtual ~MVXMouseEventDelegate() = default;
    virtual void mouseDown(QMouseEvent &event) = 0;
};

// A view that draws nothing and hands the mouse presses that reach it (those
// its children do not take) to its delegate; without one they go on to its
// parent. GUI thread only.
class MVXMouseEventView final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Not owned; nullptr for none.
    MVXMouseEventDelegate *mouseDelegateWindow() const { return _mouseDelegateWindow; }
    void setMouseDelegateWindow(MVXMouseEventDelegate *delegate) { _mouseDelegateWindow = delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    MVXMouseEventDelegate *_mouseDelegateWindow = nullptr;
};
