#pragma once

#include "scene/MVXCanvasNode.h"

// The band of a marquee selection: drawn as an MVXBorderedView, a translucent
// light-blue rectangle with a one-pixel frame, on pixel edges. It takes no
// mouse buttons. GUI thread only.
class MVXMarqueeBand : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXMarqueeBand(QGraphicsItem *parent = nullptr);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;
};
