#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QWidget;

// Window geometry helpers. Rectangles in the coordinates of Qt, y growing downwards.
class MVXFrameHelper
{
public:
    MVXFrameHelper() = delete;

    // Where an image of `imageSize` stands for a window of `frame`: the frame
    // itself when the image is exactly as wide; otherwise the image's size,
    // centred on the frame and then lowered by 22 when the image is more than
    // 60 wider than the frame, else by 4 (the shadow a window's image carries
    // makes it wider and taller than the window).
    static QRectF imageRectForFrameRect(const QRectF &frame, const QSizeF &imageSize);

    // An image of `window` alone at its size in device pixels. GUI thread.
    static QImage screenshotImage(QWidget &window);
};
