#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// A translucent light-blue rectangle with a stronger one-pixel border: the
// look of a marquee selection band and of a notice over an empty palette.
// The view is not opaque: what is behind it shows through. GUI thread only.
class MVXBorderedView : public QWidget
{
    Q_OBJECT

public:
    explicit MVXBorderedView(QWidget *parent = nullptr);

    // The light blue (0.607, 0.73, 0.921) at alpha 0.9 and at alpha 0.3.
    static QColor defaultBorderColor();
    static QColor defaultBackgroundColor();
    // Fills `pixels` with `background` over what is there and frames it with
    // a one-pixel line of `border` just inside.
    static void drawBorderedRect(QPainter &painter, const QRect &pixels, const QColor &background,
                                 const QColor &border);

    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color) { _borderColor = color; }
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color) { _backgroundColor = color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _borderColor = defaultBorderColor();
    QColor _backgroundColor = defaultBackgroundColor();
};
