/*
 * Draws the swatch and turns a click into a request to the colour chooser, whose answer comes back
 * through a callback.
 */
#include "widgets/controls/MVXColorWell.h"

#include "widgets/controls/MVXColorChooser.h"
#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>
#include <QPointer>

MVXColorWell::MVXColorWell(QWidget *parent) : QAbstractButton(parent), _chooser(&MVXColorChooser::standard())
{
    // Tab reaches the well, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &MVXColorWell::choose);
}

void MVXColorWell::setColor(const QColor &color)
{
    _color = color;
    update();
}

QSize MVXColorWell::sizeHint() const
{
    return {44, 22};
}

void MVXColorWell::choose()
{
    // The dialog may answer after the well is gone.
    const QPointer<MVXColorWell> well(this);
    _chooser->chooseColor(this, _color, [well](const QColor &chosen) {
        if (!well)
            return;
        // Stored before the signal goes out, so a slot that reads color() gets the new value.
        well->setColor(chosen);
        emit well->colorChosen(chosen);
    });
}

void MVXColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect swatch = rect().adjusted(3, 3, -3, -3);
    if (_color.alpha() < 255) {
        // A chequerboard of 4-pixel squares shows how much shines through.
        painter.fillRect(swatch, Qt::white);
        // Odd rows start 4 pixels in: at y = 4 the grey squares begin at x = 4, 12, 20, at y = 8
        // at 0, 8, 16.
        for (int y = 0; y < swatch.height(); y += 4)
            for (int x = (y / 4 % 2) * 4; x < swatch.width(); x += 8)
                painter.fillRect(QRect(swatch.x() + x, swatch.y() + y, 4, 4).intersected(swatch), Qt::lightGray);
    }
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.fillRect(swatch, _color);
    // Keeps the frame at full strength around a faded, disabled swatch.
    painter.setOpacity(1.0);
    MVXFrameRect(painter, rect(), palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
}
