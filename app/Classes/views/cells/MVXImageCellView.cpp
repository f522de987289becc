/*
 * Fetches the cell's image from the delegate when first needed, keeps it, and redraws the cell
 * once that image reports it has loaded.
 */
#include "views/cells/MVXImageCellView.h"

#include "document/image/MVXImage.h"
#include "views/cells/MVXImageCellViewDelegate.h"

MVXImageCellView::MVXImageCellView(const QRectF &frame, platform::NotificationCenter &center,
                                   QGraphicsItem *parent)
    : MVXCellView(frame, parent), _center(center)
{
}

MVXImageCellView::~MVXImageCellView()
{
    // The observer's callback captures this view, so it must not outlive it.
    stopObserving();
}

MVXImage *MVXImageCellView::imageForView() const
{
    return _delegate ? _delegate->imageForView() : nullptr;
}

MVXImage *MVXImageCellView::image()
{
    // While the delegate has no image nothing is kept, so the next call asks again.
    if (!_image) {
        _image = imageForView();
        if (_image && _loadedObserver == 0) {
            _loadedObserver =
                _center.addObserver(this, MVXImageLoadedNotification, _image, [this](const platform::Notification &) {
                    stopObserving();
                    // Starting at the parent includes the border, which lies outside this view's
                    // own subtree.
                    setNeedsDisplayInSubtree(parentNode() ? parentNode() : this);
                });
        }
    }
    return _image;
}

void MVXImageCellView::stopObserving()
{
    if (_loadedObserver == 0)
        return;
    _center.removeObserver(_loadedObserver);
    _loadedObserver = 0;
}
