#pragma once

#include <QAbstractButton>
#include <QColor>

class MVXColorChooser;

// A swatch of a colour, translucent colours over a chequerboard. A click asks
// the colour chooser for a new colour starting from the one shown; the
// colour accepted is shown and reported (colorChosen). GUI thread only.
class MVXColorWell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MVXColorWell(QWidget *parent = nullptr);

    QColor color() const { return _color; }
    // Shows `color`; reports nothing.
    void setColor(const QColor &color);

    // The standard chooser until set; `chooser` outlives the well.
    void setColorChooser(MVXColorChooser *chooser) { _chooser = chooser; }

    QSize sizeHint() const override;

signals:
    void colorChosen(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void choose();

    QColor _color = Qt::black;
    MVXColorChooser *_chooser;
};
