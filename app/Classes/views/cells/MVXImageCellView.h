#pragma once

#include "document/image/MVXImage.h"
#include "views/cells/MVXCellView.h"

#include "platform/NotificationCenter.h"

#include <QPointer>

class MVXImageCellViewDelegate;

// The content view of an image cell. It draws nothing itself: it holds the
// picture view, which the image view controller adds at the back and places.
//
// The first time it is asked for its image it watches for that image's
// MVXImageLoadedNotification, once: when the full picture has loaded, the
// whole cell (picture and border, whose gallery-wrap sides copy the picture)
// draws again. GUI thread only.
class MVXImageCellView : public MVXCellView
{
    Q_OBJECT

public:
    // `center` is where images announce their loading; it outlives the view.
    MVXImageCellView(const QRectF &frame, platform::NotificationCenter &center, QGraphicsItem *parent = nullptr);
    ~MVXImageCellView() override;

    MVXImageCellViewDelegate *delegate() const { return _delegate; }
    // Not owned; nullptr: no image.
    void setDelegate(MVXImageCellViewDelegate *delegate) { _delegate = delegate; }

    // The image, asked of the delegate on first use (starting the one-shot
    // watch); nullptr while there is none.
    MVXImage *image();
    // Replaces the image without watching it.
    void setImage(MVXImage *image) { _image = image; }
    MVXImage *imageForView() const;
    // The view waits for its image's loaded announcement.
    bool isWaitingForImage() const { return _loadedObserver != 0; }

    bool wantsProportionalResizing() const override { return true; }

private:
    void stopObserving();

    platform::NotificationCenter &_center;
    MVXImageCellViewDelegate *_delegate = nullptr;
    QPointer<MVXImage> _image;
    platform::NotificationCenter::ObserverId _loadedObserver = 0;
};
