/*
 * Paints one fixed test picture, either for a band or, through renderWhole(), as a single
 * reference image. Both use drawRect(), so a reference render is also recorded in the list of
 * drawn rectangles.
 */
#include "BandTestPage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <mutex>

void BandTestPage::drawRect(QPainter &painter, const QRectF &rect)
{
    {
        // Draws side by side come from several threads.
        static std::mutex drawnGuard;
        const std::lock_guard guard(drawnGuard);
        drawn.append(rect);
    }
    painter.fillRect(QRectF(0, 0, 30, 6), Qt::red);
    painter.fillRect(QRectF(30, 0, 30, 6), Qt::green);
    painter.fillRect(QRectF(60, 0, 40, 6), Qt::blue);
    // At 720 dpi a point is 10 pixels, so the line covers 6.4 * 10 = 64 to 65, the first row after
    // 64 full rows.
    painter.fillRect(QRectF(0, 6.4, 100, 0.1), Qt::black);
    QLinearGradient gradient(0, 10, 100, 10);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::magenta);
    painter.fillRect(QRectF(0, 10, 100, 20), gradient);
    painter.setBrush(QColor(0, 0, 255, 128));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(20, 12, 40, 16));
    // A bar near the bottom, far below the first band on a tall page.
    painter.fillRect(QRectF(_bounds.left(), _bounds.bottom() - 4, _bounds.width(), 2), Qt::darkGreen);
}

QImage BandTestPage::renderWhole(double hScale, double vScale, double minY, double maxY)
{
    // The small deduction keeps rounding noise from adding a pixel: 1000.0000000001 gives 1000,
    // not 1001.
    const int width = int(std::ceil(_bounds.width() * hScale - 1e-9));
    const int height = int(std::ceil((maxY - minY) * vScale - 1e-9));
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Qt applies the left factor first, so the offsets are in points and are scaled afterwards.
    painter.setTransform(QTransform::fromTranslate(-_insets.left, -minY) * QTransform::fromScale(hScale, vScale));
    drawRect(painter, _bounds);
    return image;
}
