/*
 * Paints a sheet's title bar from the button's own pressed state and the active flag its sheet
 * sets. Setters store and call update(), and paintEvent() works out the layout from the current
 * size, so nothing needs recomputing on a resize.
 */
#include "widgets/accordion/MVXAccordionButtonCell.h"

#include "widgets/controls/MVXNamedImages.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int titleX = 43;
constexpr int iconX = 15;
constexpr int iconSide = 16;
constexpr int titleLineHeight = 18;

// Halves away from zero, as the bar's artwork is laid out.
int roundedOffset(double value)
{
    return int(std::lround(value));
}

} // namespace

MVXAccordionButtonCell::MVXAccordionButtonCell(QWidget *parent)
    : QAbstractButton(parent), _textColor(QColor::fromRgbF(0.15f, 0.15f, 0.15f, 1.0f))
{
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    setFont(titleFont);
    // Clicking a title bar leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
}

void MVXAccordionButtonCell::setIsActive(bool active)
{
    if (_isActive == active)
        return;
    _isActive = active;
    update();
}

void MVXAccordionButtonCell::setImage(const QImage &image)
{
    _image = image;
    update();
}

void MVXAccordionButtonCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool pressed = isPressedState();
    // Pressed wins over active, so an open sheet's bar still answers the mouse.
    const char *background = pressed ? "background-bars-down" : _isActive ? "background-bars-active" : "background-bars";
    p.drawImage(rect(), MVXNamedImages::image(QString::fromLatin1(background)));

    const int shift = pressed ? 1 : 0;
    const int titleY = roundedOffset((height() - titleLineHeight) / 2.0);
    const int iconY = roundedOffset((height() - iconSide) / 2.0);
    p.setPen(_textColor);
    p.setFont(font());
    // The width is held at 0 or more for a bar narrower than the title's start.
    p.drawText(QRect(titleX + shift, titleY + shift, qMax(0, width() - titleX - shift), titleLineHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (!_image.isNull())
        p.drawImage(QRect(iconX + shift, iconY + shift, iconSide, iconSide), _image);
}
