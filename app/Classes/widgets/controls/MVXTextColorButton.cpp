/*
 * Paints the button in layers: the image stretched over the whole widget, then the shadow, then
 * the title, so that the later ones cover the earlier. The setters store a value and ask for a
 * repaint; the held-down state is read from QAbstractButton while painting.
 */
#include "widgets/controls/MVXTextColorButton.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MVXTextColorButton::MVXTextColorButton(QWidget *parent) : QAbstractButton(parent) {}

void MVXTextColorButton::setTextColor(const QColor &color)
{
    _textColor = color;
    update();
}

void MVXTextColorButton::setTextShadow(const std::optional<TextShadow> &shadow)
{
    _textShadow = shadow;
    update();
}

void MVXTextColorButton::setImage(const QImage &image)
{
    _image = image;
    updateGeometry();
    update();
}

// The size hint comes from the normal image alone, so the layout needs no update here.
void MVXTextColorButton::setAlternateImage(const QImage &image)
{
    _alternateImage = image;
    update();
}

QRect MVXTextColorButton::titleRect() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize title(metrics.horizontalAdvance(text()), metrics.height());
    // Halves round away from zero: a title 41 wide in a button 100 wide starts at 30, not 29.5. A
    // title wider than the button gets a negative origin and sticks out evenly.
    QPoint origin(int(std::round((width() - title.width()) / 2.0)), int(std::round((height() - title.height()) / 2.0)));
    if (isDown())
        origin += QPoint(1, -1);
    return QRect(origin, title);
}

QSize MVXTextColorButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize title(metrics.horizontalAdvance(text()) + 16, metrics.height() + 6);
    return _image.isNull() ? title : _image.size().expandedTo(title);
}

void MVXTextColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &shown = isDown() && !_alternateImage.isNull() ? _alternateImage : _image;
    if (!shown.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), shown);
    }
    const QRect title = titleRect();
    if (_textShadow) {
        painter.setPen(_textShadow->color);
        painter.drawText(QRectF(title).translated(_textShadow->offset), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    painter.setPen(_textColor);
    painter.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, text());
}
