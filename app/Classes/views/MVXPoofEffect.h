#pragma once

#include "scene/MVXCanvasNode.h"

class QGraphicsScene;
class QVariantAnimation;

// The puff of smoke where something dragged off the paper disappears: grey
// rings that grow and fade within a third of a second, above everything
// else, after which the node deletes itself. It takes no mouse buttons.
// GUI thread only.
class MVXPoofEffect : public MVXCanvasNode
{
    Q_OBJECT

public:
    // Starts a puff centred on `scenePoint`; the scene owns it until it ends.
    static MVXPoofEffect *showInSceneAt(QGraphicsScene &scene, const QPointF &scenePoint);

    // 0 at the start, 1 at the end.
    double progress() const { return _progress; }

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    MVXPoofEffect();

    double _progress = 0.0;
};
