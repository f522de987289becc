#pragma once

#include "canvas/MVXCanvasNode.h"

#include <QColor>

// The band of a marquee selection: a translucent light-blue rectangle with a
// one-pixel frame, on pixel edges. It takes no mouse buttons. GUI thread only.
class MVXMarqueeBand : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXMarqueeBand(QGraphicsItem *parent = nullptr);

    static QColor borderColor();
    static QColor backgroundColor();

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;
};
