/*
 * Keeps a texture and a colour and fills only the exposed area of the widget when painting, the
 * texture taking precedence over the colour.
 */
#include "widgets/controls/MVXTexturedBackgroundView.h"

#include "widgets/controls/MVXNamedImages.h"

#include <QPaintEvent>
#include <QPainter>

MVXTexturedBackgroundView::MVXTexturedBackgroundView(QWidget *parent) : QWidget(parent) {}

void MVXTexturedBackgroundView::setTextureImageName(const QString &name)
{
    _textureImageName = name;
    const QImage &texture = MVXNamedImages::image(name);
    if (texture.isNull())
        return;
    _texture = texture;
    update();
}

void MVXTexturedBackgroundView::setBackgroundColor(const QColor &color)
{
    _backgroundColor = color;
    update();
}

void MVXTexturedBackgroundView::paintEvent(QPaintEvent *event)
{
    // A texture brush starts at the widget's origin, not at the exposed area, so the tiles line up
    // between partial repaints.
    if (!_texture.isNull())
        QPainter(this).fillRect(event->rect(), QBrush(_texture));
    else if (_backgroundColor.isValid())
        QPainter(this).fillRect(event->rect(), _backgroundColor);
}
