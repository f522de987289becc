/*
 * Draws a small chevron once as the label's pixmap and animates the label's position to follow the
 * active step.
 */
#include "shell/wizard/MVXWizardStepArrow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int kArrowSlideMs = 250;
// Room between the step and the arrow's tail.
constexpr int kArrowGap = 12;

QImage arrowPicture()
{
    // The path keeps 2 pixels from the edges so that the 2.5 wide round-capped stroke, reaching
    // 1.25 beyond it, is not clipped.
    QImage image(16, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(14, 14);
    arrow.lineTo(2, 26);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    return image;
}

} // namespace

MVXWizardStepArrow::MVXWizardStepArrow(QWidget *parent) : QLabel(parent)
{
    setPixmap(QPixmap::fromImage(arrowPicture()));
    resize(sizeHint());
}

void MVXWizardStepArrow::slideTo(const QWidget &step)
{
    // A step at (20, 40) sized 100 x 60 has right() 119 and centre y 69, so an arrow 28 high goes
    // to (131, 55).
    const QPoint target(step.geometry().right() + kArrowGap, step.geometry().center().y() - height() / 2);
    // Without a start value the slide begins wherever the arrow stands.
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(kArrowSlideMs);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
