#pragma once

#include <QColor>
#include <QWidget>

// A container that fills its area with a background colour and frames it
// with a one-pixel line in a border colour, each only when set (neither is at
// first). Setting a colour does not repaint the view: it shows at its next
// paint. GUI thread only.
class MVXFlippedView : public QWidget
{
    Q_OBJECT

public:
    explicit MVXFlippedView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color) { _backgroundColor = color; }
    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color) { _borderColor = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _backgroundColor;
    QColor _borderColor;
};
