/*
 * Paints the wizard's pictures in point coordinates on a canvas of twice as many pixels. Each
 * picture takes the same path: wizardCanvas() makes a transparent image, beginWizardPainting()
 * scales the painter, the shapes are drawn, the painter is ended, and finishWizardImage() marks
 * the pixel ratio. Sheets and rolls share one label style and switch to blue tones when active.
 */
#include "widgets/controls/MVXWizardArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kWizardScale = 2;
const QColor kWizardInk(70, 70, 78);
const QColor kWizardActive(38, 120, 214);

QImage wizardCanvas()
{
    // 176 × 184 pixels for 88 × 92 points.
    QImage image(MVXWizardArtwork::widthPt * kWizardScale, MVXWizardArtwork::heightPt * kWizardScale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void beginWizardPainting(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kWizardScale, kWizardScale);
}

QImage finishWizardImage(QImage image)
{
    // Set only after painting: QPainter applies an image's pixel ratio by itself, so setting it
    // earlier would double the scale made in beginWizardPainting().
    image.setDevicePixelRatio(kWizardScale);
    return image;
}

void drawWizardLabel(QPainter &p, const QRectF &area, const QString &label, const QColor &colour)
{
    QFont font = p.font();
    font.setPointSizeF(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area, Qt::AlignCenter, label);
}

} // namespace

QImage MVXWizardArtwork::flag()
{
    QImage image = wizardCanvas();
    QPainter p(&image);
    beginWizardPainting(p);
    // A pennant hanging from the top edge, its point towards the bottom.
    QPainterPath pennant;
    pennant.moveTo(14, 0);
    pennant.lineTo(74, 0);
    pennant.lineTo(74, 88);
    pennant.lineTo(44, 76);
    pennant.lineTo(14, 88);
    pennant.closeSubpath();
    QLinearGradient fill(QPointF(0, 0), QPointF(0, heightPt));
    fill.setColorAt(0, QColor(68, 150, 236, 200));
    fill.setColorAt(1, QColor(30, 96, 180, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(pennant);
    p.end();
    return finishWizardImage(image);
}

// The dots form a square grid, so 10 draws 100 of them, each centred in its own cell.
QImage MVXWizardArtwork::quality(int dots)
{
    QImage image = wizardCanvas();
    QPainter p(&image);
    beginWizardPainting(p);
    const QRectF patch(14, 16, 60, 60);
    p.setPen(QPen(kWizardInk, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(patch, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kWizardInk);
    const double pitch = patch.width() / dots;
    // With 10 dots the pitch is 6 and the radius 1.92. Above 32 dots the radius would fall below
    // 0.6 and is held there, so that fine patterns stay visible.
    const double radius = std::max(0.6, pitch * 0.32);
    for (int row = 0; row < dots; ++row)
        for (int column = 0; column < dots; ++column)
            p.drawEllipse(QPointF(patch.left() + (column + 0.5) * pitch, patch.top() + (row + 0.5) * pitch), radius,
                          radius);
    p.end();
    return finishWizardImage(image);
}

QImage MVXWizardArtwork::sheet(double widthIn, double heightIn, const QString &label, bool active)
{
    QImage image = wizardCanvas();
    QPainter p(&image);
    beginWizardPainting(p);
    // Sheets are drawn to one scale, so that their sizes compare at a glance.
    constexpr double pointsPerInch = 76.0 / 23.4;
    const QSizeF size(widthIn * pointsPerInch, heightIn * pointsPerInch);
    // Centred across, with the bottom edge 4 points above the canvas's: all sheets stand on one
    // line at y = 88.
    const QRectF page(QPointF((widthPt - size.width()) / 2, heightPt - 4 - size.height()), size);
    p.setPen(QPen(active ? kWizardActive : kWizardInk, 1.5));
    p.setBrush(active ? QColor(220, 234, 252) : Qt::white);
    p.drawRect(page);
    drawWizardLabel(p, page, label, active ? kWizardActive : kWizardInk);
    p.end();
    return finishWizardImage(image);
}

QImage MVXWizardArtwork::roll(double widthIn, const QString &label, bool active)
{
    QImage image = wizardCanvas();
    QPainter p(&image);
    beginWizardPainting(p);
    // A fixed 20 points plus 3.5 per inch: 13 inches gives 65.5 points, starting at x = 11.25. The
    // body stays within the 88 points up to about 19 inches.
    const double length = 20 + widthIn * 3.5;
    const QRectF body((widthPt - length) / 2, 30, length, 30);
    const QColor line = active ? kWizardActive : kWizardInk;
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, active ? QColor(220, 234, 252) : Qt::white);
    shade.setColorAt(1, active ? QColor(160, 196, 240) : QColor(200, 200, 206));
    p.setPen(QPen(line, 1.5));
    p.setBrush(shade);
    // The vertical radius is half the height of 30, which curves the ends over their full height.
    p.drawRoundedRect(body, 4, 15);
    // The paper coming off the roll.
    p.setBrush(active ? QColor(220, 234, 252) : Qt::white);
    // Runs from y = 60 to 74, where the label's strip begins.
    p.drawRect(QRectF(body.left() + 4, body.bottom(), body.width() - 8, 14));
    drawWizardLabel(p, QRectF(0, 74, widthPt, 16), label, line);
    p.end();
    return finishWizardImage(image);
}
