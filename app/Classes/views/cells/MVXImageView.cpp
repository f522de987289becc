#include "views/cells/MVXImageView.h"

#include "document/image/MVXImage.h"
#include "views/cells/MVXImageViewDelegate.h"

#include <QPainter>

#include <cmath>

MVXImageView::MVXImageView(const QRectF &frame, platform::NotificationCenter &center, QGraphicsItem *parent)
    : MVXCanvasNode(parent), _center(center)
{
    setFrame(frame);
    setAcceptedMouseButtons(Qt::NoButton);
}

MVXImageView::~MVXImageView() = default;

MVXImage *MVXImageView::image() const
{
    return _delegate ? _delegate->imageForView() : nullptr;
}

QSizeF MVXImageView::imageSize() const
{
    const MVXImage *img = image();
    return img ? QSizeF(img->width(), img->height()) : QSizeF();
}

void MVXImageView::resetContentScaleToFit(bool, bool)
{
    update();
}

void MVXImageView::paintNode(QPainter &painter, const MVXRenderContext &)
{
    MVXImage *img = image();
    if (!img)
        return;
    const QTransform device = painter.deviceTransform();
    const double sx = std::hypot(device.m11(), device.m21());
    const double sy = std::hypot(device.m12(), device.m22());
    const QRectF target = bounds();
    const QImage bitmap = img->imageRefForSize(QSizeF(target.width() * sx, target.height() * sy));
    if (!bitmap.isNull())
        painter.drawImage(target, bitmap);
}
