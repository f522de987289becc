#pragma once

#include "scene/MVXCanvasNode.h"
#include "document/model/MVXImageContent.h"
#include "views/cells/MVXImageView.h"
#include "canvas/cells/MVXPictureDrawing.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>

class MVXDocument;
class MVXImage;
class MVXScheduler;
namespace platform {
class NotificationCenter;
}

// Places the picture of one cell inside the cell's content view (the
// container here): builds the picture view's frame and rotation from the
// image content, keeps the picture at or above its minimum scale and the
// container covered, follows size changes of the container (a plain resize
// re-fits or scales the picture along; a crop keeps it still on the page),
// fits it anew from the document's crop- and rotate-to-fit settings and
// writes the placement back, copying it to the other cells of the same
// image when this is the image's first placement.
//
// Geometry is in the container's coordinates (points, y down), angles in
// degrees. The picture view turns about its frame origin by θ; the content
// rectangle is the picture before turning, placed so that turning it by θ
// about the container's centre gives the picture view.
//
// While the controller changes the picture itself (an internal update) scale,
// rotation and placement changes do not count as the user's, and the image
// content's announcements do not rebuild the picture.
//
// An image without pixel size (width or height 0) gives no scale: the
// picture frame is left as it is. GUI thread only.
class MVXImageViewController : public QObject
{
    Q_OBJECT

public:
    // `imageContent` and `containerView` outlive the controller, or the
    // cell view controller calls willBeDestroyed() first; so do `center` and
    // `scheduler`. `userEditsCell` tells whether a batch of cell edits is
    // under way on the cell. Creates the picture view at the back of the
    // container and schedules its rebuild from the model.
    MVXImageViewController(MVXImageContent *imageContent, MVXCanvasNode *containerView,
                           platform::NotificationCenter &center, MVXScheduler &scheduler,
                           std::function<bool()> userEditsCell);
    ~MVXImageViewController() override;

    void willBeDestroyed();

    MVXImageView *imageView() const { return _imageView; }
    MVXImageContent *imageContent() const { return _imageContent; }
    MVXImage *image() const;
    // How the picture view draws the picture (its delegate), with its mirroring.
    MVXPictureDrawing &drawing() { return _drawing; }
    const MVXPictureDrawing &drawing() const { return _drawing; }

    // --- Geometry
    double rotation() const;
    double scale() const;
    QRectF contentRect() const;
    QRectF contentBoundingBox() const;
    void setRotation(double degrees);
    void setScale(double scale);
    void setContentRect(const QRectF &rect);
    // The smallest scale that covers the container in any quarter turn; 0
    // without a picture of known size.
    double minScale() const;

    // --- Model link
    void initFromImageContent();
    void updateImageContent();
    void resetContent();
    void resetContentToFit();
    void cropOrRotateToFitChanged();
    // Keeps the picture at or above its minimum scale and the container covered.
    void checkFrame();
    // The same check run to its end now: a check that scales the picture
    // places it by the check it schedules, with the bounds it then has.
    void coverContainerNow();

    // --- Flags
    // While locked, a resize of the container scales the picture with the
    // container's width as it was when locked.
    void setLockContainerScale(bool lock);
    // While set, the container's size changes leave the picture as it is.
    void setIgnoreContainerChanges(bool ignore) { _ignoreContainerChanges = ignore; }
    // What a drag on the cell moves (MVXCellMovement…) and the handle it
    // resizes by (MVXResize…): a crop keeps the picture still on the page.
    qint32 cellMovementType() const { return _cellMovementType; }
    void setCellMovementType(qint32 type) { _cellMovementType = type; }
    void setResizePosition(qint32 position) { _resizePosition = position; }
    // The user sized (rotated) the picture: a new container size scales it
    // along instead of fitting it anew.
    bool userChangedSize() const { return _userChangedSize; }
    void setUserChangedSize(bool changed) { _userChangedSize = changed; }
    bool userChangedRotation() const { return _userChangedRotation; }

private:
    // A scoped internal update.
    class InternalUpdate
    {
    public:
        explicit InternalUpdate(MVXImageViewController &controller) : _controller(controller)
        {
            _controller.setInternalUpdate(true);
        }
        ~InternalUpdate() { _controller.setInternalUpdate(false); }
        InternalUpdate(const InternalUpdate &) = delete;
        InternalUpdate &operator=(const InternalUpdate &) = delete;

    private:
        MVXImageViewController &_controller;
    };

    MVXDocument *document() const;
    QPointF containerCenter() const;
    QRectF contentRectRotatedAroundCenter(const QPointF &center) const;
    double currentMinScale() const;
    double scaleForCropAndRotateToFit() const;
    double minScaleConsideringCropAndRotateToFit() const;
    void containerFrameChanged();
    void imageContentChanged();
    void modelWillChange();
    void modelStoppedChanging();
    void checkFrameOrthogonal();
    bool internalUpdate() const { return _internalUpdates > 0; }
    void setInternalUpdate(bool on);
    // The image's pixel size; false when it has none to divide by.
    bool pixelSize(double &width, double &height) const;
    QRectF pictureFrame() const;
    void setPictureFrame(const QRectF &frame);
    void scheduleCheckFrame();
    QString taskKey(const char *task) const;

    QPointer<MVXImageContent> _imageContent;
    QPointer<MVXCanvasNode> _containerView;
    QPointer<MVXImageView> _imageView;
    platform::NotificationCenter &_center;
    MVXScheduler &_scheduler;
    MVXPictureDrawing _drawing;
    QRectF _containerFrame;
    quint64 _internalUpdates = 0;
    double _lockedContainerScale = 0.0;
    QRectF _lockedContainerFrame;
    QRectF _lockedImageFrame;
    bool _lockContainerScale = false;
    bool _ignoreContainerChanges = false;
    bool _userChangedSize = false;
    bool _userChangedRotation = false;
    bool _postContentChanges = false;
    qint32 _cellMovementType = 0;
    qint32 _resizePosition = 0;
};
