/*
 * Plays a short puff that cleans up after itself. showInSceneAt adds the node to the scene and
 * starts an animation whose values drive _progress from 0 to 1, each one causing a repaint;
 * paintNode derives size and opacity from _progress alone.
 */
#include "views/MVXPoofEffect.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double puffSide = 48.0;
constexpr int puffMilliseconds = 300;

} // namespace

MVXPoofEffect::MVXPoofEffect()
{
    setAcceptedMouseButtons(Qt::NoButton);
    // Drawn at the same size at every zoom, above the pages.
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setZValue(1e6);
}

MVXPoofEffect *MVXPoofEffect::showInSceneAt(QGraphicsScene &scene, const QPointF &scenePoint)
{
    auto *puff = new MVXPoofEffect;
    puff->setFrame(QRectF(scenePoint, QSizeF(puffSide, puffSide)));
    puff->setBoundsOrigin(QPointF(puffSide / 2.0, puffSide / 2.0));
    scene.addItem(puff);
    // As a child of the puff the animation goes with it, even if the scene is cleared early.
    auto *animation = new QVariantAnimation(puff);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(puffMilliseconds);
    QObject::connect(animation, &QVariantAnimation::valueChanged, puff, [puff](const QVariant &value) {
        puff->_progress = value.toDouble();
        puff->update();
    });
    // Deferred, because the animation that is still emitting this signal belongs to the puff.
    QObject::connect(animation, &QVariantAnimation::finished, puff, &QObject::deleteLater);
    animation->start();
    return puff;
}

void MVXPoofEffect::paintNode(QPainter &painter, const MVXRenderContext &)
{
    // Grows from 6 to 22 while the opacity falls from 0.8 to 0. At the end the discs reach 11 +
    // 9.9 = 20.9 from the centre, within the half side of 24.
    const double radius = 6.0 + _progress * (puffSide / 2.0 - 8.0);
    QColor smoke(150, 150, 150);
    smoke.setAlphaF(float(0.8 * (1.0 - _progress)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(smoke);
    const QPointF centre = bounds().center();
    for (int i = 0; i < 5; ++i) {
        const double angle = i * 72.0 * 3.14159265358979 / 180.0;
        const QPointF offset(std::cos(angle) * radius * 0.5, std::sin(angle) * radius * 0.5);
        painter.drawEllipse(centre + offset, radius * 0.45, radius * 0.45);
    }
    painter.restore();
}
