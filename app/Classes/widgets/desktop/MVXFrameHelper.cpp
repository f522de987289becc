/*
 * Works out where a window's image lies around its frame, and grabs such images.
 */
#include "widgets/desktop/MVXFrameHelper.h"

#include <QPixmap>
#include <QWidget>

QRectF MVXFrameHelper::imageRectForFrameRect(const QRectF &frame, const QSizeF &imageSize)
{
    if (imageSize.width() == frame.width())
        return frame;
    const double widthGrowth = imageSize.width() - frame.width();
    // A 500 × 400 image for a 400 × 300 frame at (0, 0) lands at (-50, -28).
    const double lowered = widthGrowth > 60 ? 22 : 4;
    return QRectF(frame.x() - widthGrowth / 2, frame.y() - (imageSize.height() - frame.height()) / 2 + lowered,
                  imageSize.width(), imageSize.height());
}

QImage MVXFrameHelper::screenshotImage(QWidget &window)
{
    return window.grab().toImage();
}
