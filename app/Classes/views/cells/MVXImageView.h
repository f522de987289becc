#pragma once

#include "canvas/MVXCanvasNode.h"

#include "platform/NotificationCenter.h"

#include <QSizeF>

class MVXImage;
class MVXImageViewDelegate;

// The picture of one image cell, inside the cell's content view. The image
// view controller sets its frame and frame rotation (it never changes them
// itself) and answers how to draw (MVXImageViewDelegate). It draws the whole
// picture stretched over its bounds, requested at the pixel size of the
// device it is drawn on. GUI thread only.
class MVXImageView : public MVXCanvasNode
{
    Q_OBJECT

public:
    MVXImageView(const QRectF &frame, platform::NotificationCenter &center, QGraphicsItem *parent = nullptr);
    ~MVXImageView() override;

    MVXImageViewDelegate *delegate() const { return _delegate; }
    // Not owned; nullptr: nothing to draw.
    void setDelegate(MVXImageViewDelegate *delegate) { _delegate = delegate; }

    MVXImage *image() const;
    // The image's pixel size.
    QSizeF imageSize() const;

    // The fit is the controller's; the view only draws again.
    void resetContentScaleToFit(bool scaleToFit, bool rotateToFit);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

private:
    platform::NotificationCenter &_center;
    MVXImageViewDelegate *_delegate = nullptr;
};
