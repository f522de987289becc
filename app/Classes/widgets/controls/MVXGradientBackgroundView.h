#pragma once

#include <QColor>
#include <QWidget>

// A view that fills itself with a linear gradient, by default from light grey
// at the top to a darker grey at the bottom, and frames itself with a
// one-pixel line when it has a border colour. GUI thread only.
class MVXGradientBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit MVXGradientBackgroundView(QWidget *parent = nullptr);

    QColor gradientStartColor() const { return _startColor; }
    void setGradientStartColor(const QColor &color);
    QColor gradientEndColor() const { return _endColor; }
    void setGradientEndColor(const QColor &color);
    // The gradient's direction in degrees, anticlockwise from the right with
    // the y axis up: −90 (the default) runs from the top down.
    double gradientDegree() const { return _degree; }
    void setGradientDegree(double degrees);
    // Invalid (the default) for no frame.
    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _startColor = QColor::fromRgbF(0.851f, 0.851f, 0.851f);
    QColor _endColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    double _degree = -90.0;
    QColor _borderColor;
};
