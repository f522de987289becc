/*
 * Scales a printer's own thumbnail to the requested size, or paints a generic printer with
 * QPainter when that thumbnail is null.
 */
#include "printers/manager/MVXPrinterPicture.h"

#include "printers/manager/MVXPrinter.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A desktop photo printer seen from the front: a sheet in the feeder at the
// back, the body, its output slot and a lit power light.
QImage drawnPrinter(const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes below are placed on a 100 by 100 grid; at 200 x 100 pixels a unit is 2 pixels wide
    // and 1 high, so a size that is not square stretches the drawing.
    painter.scale(size.width() / 100.0, size.height() / 100.0);

    painter.setPen(QPen(QColor(120, 120, 120), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(30, 14, 40, 30));

    // Painted after the sheet, whose bottom (y 36 to 44) the body covers.
    QLinearGradient body(0, 36, 0, 80);
    body.setColorAt(0, QColor(214, 214, 218));
    body.setColorAt(1, QColor(150, 150, 156));
    painter.setPen(QPen(QColor(90, 90, 96), 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(10, 36, 80, 44), 6, 6);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 66));
    painter.drawRoundedRect(QRectF(22, 62, 56, 6), 2, 2);
    painter.setBrush(QColor(70, 190, 90));
    painter.drawEllipse(QPointF(80, 46), 2.5, 2.5);
    return picture;
}

} // namespace

QImage MVXPrinterPicture::forPrinter(const MVXPrinter &printer, const QSize &size)
{
    if (size.isEmpty())
        return {};
    const QImage own = printer.thumbnailImage();
    if (own.isNull())
        return drawnPrinter(size);
    // The result can be smaller than `size` in one direction: a 200 x 100 thumbnail fitted into
    // 100 x 100 becomes 100 x 50.
    return own.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
