/*
 * Places one picture inside its container node and keeps that placement in step with the model's
 * image content. Placement travels inward through initFromImageContent(), which rebuilds the
 * picture view from the model, and outward through updateImageContent(), which stores the view's
 * state and passes it on to sibling contents. In between, the scale, rotation and rectangle
 * setters edit the view's frame, and checkFrame() later closes gaps at the container's edges. Two
 * flags record whether size and rotation are the user's own, which decides between re-fitting and
 * preserving. A nesting counter marks internal updates, so that they neither set those flags nor
 * trigger a reload.
 */
#include "canvas/cells/MVXImageViewController.h"

#include "scene/MVXCanvasNode.h"
#include "scene/MVXScheduler.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXImageView.h"

#include "platform/NotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace {

// At these angles the picture's width runs along the container's width; at a quarter turn the two
// sides swap roles, which is why the scale limits below test both cases.
bool isUpright(double degrees)
{
    return MVXRectTools::degreesCountAs(degrees, 0) || MVXRectTools::degreesCountAs(degrees, 180);
}

// One axis of the coverage check: a picture whose box is shorter than the
// container is centred (unless it nearly is), a longer one leaves no gap at
// either edge. `position` is the content rectangle's, `boxPosition` and
// `boxLength` those of the picture's upright box.
double coverAxis(double position, double boxPosition, double boxLength, double containerLength)
{
    // With a container of 100 and a box of 80 the centred position is 10; a position of 10.05 is
    // within 0.1 and stays, which spares a tiny correction on each check.
    if (boxLength < containerLength) {
        const double centred = (containerLength - boxLength) / 2.0;
        return std::abs(centred - position) < 0.1 ? position : centred;
    }
    if (position > 0)
        return 0.0;
    // A box of 150 starting at -60 ends at 90 in a container of 100, so the result is 100 - 150 =
    // -50, which brings the far edge to 100.
    if (containerLength > boxPosition + boxLength)
        return containerLength - boxLength;
    return position;
}

} // namespace

MVXImageViewController::MVXImageViewController(MVXImageContent *imageContent, MVXCanvasNode *containerView,
                                               platform::NotificationCenter &center, MVXScheduler &scheduler,
                                               std::function<bool()> userEditsCell)
    : _imageContent(imageContent),
      _containerView(containerView),
      _center(center),
      _scheduler(scheduler),
      _drawing({imageContent, std::move(userEditsCell), [this] {
                    // The drawing part is built before the picture view exists, so its repaint
                    // callback has to test the pointer.
                    if (_imageView)
                        _imageView->update();
                }})
{
    // The cached frame is what containerFrameChanged() compares against, so it is taken before the
    // signal is connected.
    if (_containerView)
        _containerFrame = _containerView->frame();
    if (_containerView)
        connect(_containerView, &MVXCanvasNode::frameChanged, this, &MVXImageViewController::containerFrameChanged);
    _center.addObserver(this, MVXModelImageContentChangedNotification, _imageContent,
                        [this](const platform::Notification &) { imageContentChanged(); });
    // The document is reached through the image and its section, so a content without an image
    // gets no document observers here.
    if (MVXDocument *doc = document()) {
        _center.addObserver(this, MVXModelDocumentWillUpdateNotification, doc,
                            [this](const platform::Notification &) { modelWillChange(); });
        _center.addObserver(this, MVXDocumentModelUpdatedNotification, doc,
                            [this](const platform::Notification &) { modelStoppedChanging(); });
    }

    // The picture view, at the back of the container.
    QRectF frame;
    double degrees = 0.0;
    if (_imageContent) {
        double width = 0.0;
        double height = 0.0;
        pixelSize(width, height);
        const double s = _imageContent->scaleValue();
        frame = QRectF(_imageContent->xValue(), _imageContent->yValue(), width * s, height * s);
        degrees = _imageContent->rotationValue();
        // The user's own size and turn hold from the start: a re-fit of every
        // picture that makes this controller (a page far from the view) keeps them.
        _userChangedSize = _imageContent->sizeChangedByUserValue();
        _userChangedRotation = _imageContent->rotationChangedByUserValue();
    }
    // The view starts from the stored values at once. The rotation goes straight to the view,
    // because setRotation() would mark it as the user's and might rescale. The queued
    // initFromImageContent() then turns the picture about the container's centre and checks its
    // coverage.
    _imageView = new MVXImageView(frame, _center);
    _imageView->setDelegate(&_drawing);
    _imageView->setFrameRotation(degrees);
    if (_containerView)
        _containerView->insertChildNode(_imageView, 0);
    _scheduler.later(taskKey("initFromImageContent"), 0.0, this, [this] { initFromImageContent(); });
}

MVXImageViewController::~MVXImageViewController()
{
    // Timers, observers and the signal go first, so none of them can call into the controller
    // while its view is being deleted.
    willBeDestroyed();
    delete _imageView.data();
}

void MVXImageViewController::willBeDestroyed()
{
    _scheduler.cancel(taskKey("checkFrame"));
    _scheduler.cancel(taskKey("initFromImageContent"));
    _center.removeObserver(this);
    if (_containerView)
        disconnect(_containerView, nullptr, this, nullptr);
}

QString MVXImageViewController::taskKey(const char *task) const
{
    // The controller's address is part of the key, so cancelling or scheduling a task for one
    // picture leaves the same task of another alone. Scheduling and cancelling must build the key
    // the same way.
    return QStringLiteral("MVXImageViewController.%1.%2").arg(QLatin1String(task)).arg(quintptr(this), 0, 16);
}

MVXImage *MVXImageViewController::image() const
{
    return _imageContent ? _imageContent->image() : nullptr;
}

MVXDocument *MVXImageViewController::document() const
{
    const MVXImage *img = image();
    const MVXSection *section = img ? img->section() : nullptr;
    return section ? section->document() : nullptr;
}

// Both outputs are written even when the result is false (zeros without an image), so callers that
// go on to divide by them must test the result first.
bool MVXImageViewController::pixelSize(double &width, double &height) const
{
    const MVXImage *img = image();
    width = img ? img->width() : 0.0;
    height = img ? img->height() : 0.0;
    return width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height);
}

QRectF MVXImageViewController::pictureFrame() const
{
    return _imageView ? _imageView->frame() : QRectF();
}

void MVXImageViewController::setPictureFrame(const QRectF &frame)
{
    if (_imageView)
        _imageView->setFrame(frame);
}

void MVXImageViewController::scheduleCheckFrame()
{
    _scheduler.later(taskKey("checkFrame"), 0.0, this, [this] { checkFrame(); });
}

// A counter rather than a flag: internal steps nest, as when initFromImageContent() calls
// checkFrame(), and the end of the inner one must not end the outer one. A surplus "off" is
// ignored, so the count stays at zero or above.
void MVXImageViewController::setInternalUpdate(bool on)
{
    if (on)
        ++_internalUpdates;
    else if (_internalUpdates > 0)
        --_internalUpdates;
}

// --- Geometry

QPointF MVXImageViewController::containerCenter() const
{
    // Half the container's size, without its origin, because the picture's frame is in the
    // container's own coordinates.
    return QPointF(_containerFrame.width() / 2.0, _containerFrame.height() / 2.0);
}

double MVXImageViewController::rotation() const
{
    return _imageView ? _imageView->frameRotation() : 0.0;
}

// Derived from the view's frame rather than stored, so any frame change alters it. It is 0 without
// a usable pixel size.
double MVXImageViewController::scale() const
{
    double width = 0.0;
    double height = 0.0;
    return pixelSize(width, height) ? pictureFrame().width() / width : 0.0;
}

// Undoes the picture's turn about the given point and keeps its size. With a centre of (50, 50), a
// frame corner at (100, 100) turned by 180 degrees comes back to (0, 0). The model stores this
// unturned rectangle's origin, not the view's.
QRectF MVXImageViewController::contentRectRotatedAroundCenter(const QPointF &center) const
{
    const QRectF f = pictureFrame();
    return QRectF(MVXRectTools::rotatedRectAroundPointByDegrees(f, center, -rotation()).originCorner, f.size());
}

QRectF MVXImageViewController::contentRect() const
{
    return contentRectRotatedAroundCenter(containerCenter());
}

QRectF MVXImageViewController::contentBoundingBox() const
{
    return MVXRectTools::boundingRectForRectRotatedByDegrees(pictureFrame(), rotation());
}

// The smallest of the four side ratios, so the picture fits upright and turned alike. A 4000 x
// 2000 image in a 200 x 100 container gives 0.05 and 0.05 upright, 0.1 and 0.025 turned, hence
// 0.025.
double MVXImageViewController::minScale() const
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return 0.0;
    const QSizeF c = _containerFrame.size();
    return std::min({c.width() / iw, c.height() / ih, c.width() / ih, c.height() / iw});
}

double MVXImageViewController::currentMinScale() const
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return 0.0;
    const QSizeF c = _containerFrame.size();
    const double theta = rotation();
    if (MVXRectTools::degreesCountAsTurned(theta))
        return std::min(c.width() / ih, c.height() / iw);
    if (isUpright(theta))
        return std::min(c.width() / iw, c.height() / ih);
    return 0.0;
}

// Takes the larger ratio, so the picture covers the container and the excess is cropped. A 300 x
// 200 image in 60 x 60 gives 0.2 and 0.3; at 0.3 it measures 90 x 60. Angles between quarter turns
// use the upright ratios.
double MVXImageViewController::scaleForCropAndRotateToFit() const
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return 0.0;
    const QSizeF c = _containerFrame.size();
    if (MVXRectTools::degreesCountAsTurned(rotation()))
        return std::max(c.width() / ih, c.height() / iw);
    return std::max(c.width() / iw, c.height() / ih);
}

// A size set by the user is held to the fitting minimum alone. Otherwise the document's
// scale-to-fit setting chooses between covering the container and fitting inside it; without a
// document the picture fits inside.
double MVXImageViewController::minScaleConsideringCropAndRotateToFit() const
{
    if (_userChangedSize)
        return currentMinScale();
    const MVXDocument *doc = document();
    return doc && doc->scaleToFitValue() ? scaleForCropAndRotateToFit() : currentMinScale();
}

void MVXImageViewController::setScale(double s)
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih) || !std::isfinite(s))
        return;
    const double old = scale();
    const double m = currentMinScale();
    // Requests at or below the minimum snap to it. The size then counts as the user's unless the
    // minimum is also the covering scale: a 300 x 200 image has both at 0.2 in 60 x 40, but 0.2
    // and 0.3 in 60 x 60.
    if (m >= s || std::abs(s - m) < 0.0001) {
        s = m;
        if (!internalUpdate())
            _userChangedSize = !(std::abs(s - scaleForCropAndRotateToFit()) < 0.01);
    } else if (!internalUpdate()) {
        _userChangedSize = true;
    }
    // An empty picture frame has no old scale to form a ratio with, so the other branch builds a
    // new frame around the centre.
    if (old > 0) {
        // The picture grows or shrinks about the container's centre.
        setPictureFrame(MVXRectTools::scaleRectRotatedByDegreesByScaleWithFixedPoint(pictureFrame(), rotation(), s / old,
                                                                                     containerCenter()));
    } else {
        const QSizeF size(iw * s, ih * s);
        setPictureFrame(QRectF(containerCenter() - QPointF(size.width() / 2, size.height() / 2), size));
    }
    // Queued instead of called, since checkFrame() itself calls setScale().
    scheduleCheckFrame();
}

void MVXImageViewController::setRotation(double degrees)
{
    const QRectF f = pictureFrame();
    const QPointF o = containerCenter();
    // The corner is first turned back by the present angle and then forward by the new one, both
    // about the container's centre, so the picture spins in place. This must precede
    // setFrameRotation(), because rotation() reads the view.
    const QPointF p = MVXRectTools::rotatedRectAroundPointByDegrees(f, o, -rotation()).originCorner;
    const QPointF q = MVXRectTools::rotatedRectAroundPointByDegrees(QRectF(p, f.size()), o, degrees).originCorner;
    setPictureFrame(QRectF(q, f.size()));
    if (_imageView)
        _imageView->setFrameRotation(degrees);

    const double m = currentMinScale();
    const double s = scale();
    {
        // Rescaling to suit the new angle is a consequence of the turn, so it must not mark the
        // size as the user's.
        const InternalUpdate update(*this);
        if (MVXRectTools::degreesCountAsTurned(degrees) || isUpright(degrees)) {
            // The user's size is raised if it falls below the new minimum but never reduced here.
            // An untouched picture is re-fitted in either direction: 300 x 200 in 60 x 40 goes
            // from 0.2 to about 0.133 on a quarter turn, or to 0.3 with scale-to-fit.
            if (_userChangedSize) {
                if (m > 0 && m >= s)
                    setScale(m);
            } else {
                const double k = minScaleConsideringCropAndRotateToFit();
                if (k != s)
                    setScale(k);
            }
        }
    }
    // Tested after the scope above has closed, so the answer reflects the caller's state and not
    // this method's own internal step.
    if (!internalUpdate())
        _userChangedRotation = true;
}

// Takes the rectangle as it lies before rotation and turns its corner about the container's centre
// to get the view's frame. Outside an internal update even a plain move marks the size as the
// user's, so a later container resize scales this placement instead of resetting it.
void MVXImageViewController::setContentRect(const QRectF &rect)
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return;
    QRectF r = rect;
    // The image's proportions win over the height given.
    r.setHeight(r.width() * ih / iw);
    const QRectF f = pictureFrame();
    const double theta = rotation();
    if (theta != 0.0)
        r.moveTopLeft(MVXRectTools::rotatedRectAroundPointByDegrees(r, containerCenter(), theta).originCorner);
    // The box is measured once, before the four tests adjust the rectangle. For a box 150 wide in
    // a container of 100, moving from 0 to 10 opens a gap on the left while the right still
    // overhangs, so x stays 0. Moving from -50 to -60 is refused in the same way.
    const QRectF b = MVXRectTools::boundingRectForRectRotatedByDegrees(r, theta);
    const QSizeF c = _containerFrame.size();
    // A move that uncovers one side while the picture still overhangs the other is refused.
    if (b.x() > 0 && r.x() > f.x() && b.x() + b.width() > c.width())
        r.moveLeft(f.x());
    if (b.y() > 0 && r.y() > f.y() && b.y() + b.height() > c.height())
        r.moveTop(f.y());
    if (c.width() > b.x() + b.width() && f.x() > r.x() && b.x() < 0)
        r.moveLeft(f.x());
    if (c.height() > b.y() + b.height() && f.y() > r.y() && b.y() < 0)
        r.moveTop(f.y());
    setPictureFrame(r);
    if (!internalUpdate())
        _userChangedSize = true;
}

// Locking takes a snapshot for a resize: the width ratio for proportional scaling and both frames
// for cropping. Since containerFrameChanged() measures against it, lock before the container
// starts to change. Unlocking leaves the old snapshot in place.
void MVXImageViewController::setLockContainerScale(bool lock)
{
    _lockContainerScale = lock;
    if (!lock)
        return;
    const double pictureWidth = pictureFrame().width();
    _lockedContainerScale = pictureWidth > 0 ? _containerFrame.width() / pictureWidth : 0.0;
    _lockedContainerFrame = _containerFrame;
    _lockedImageFrame = pictureFrame();
}

// --- Model link

void MVXImageViewController::initFromImageContent()
{
    double iw = 0.0;
    double ih = 0.0;
    if (!_imageContent || !pixelSize(iw, ih))
        return;
    // The view must be unturned before the stored rectangle is set. Outside an internal update
    // this call also marks the rotation as the user's, so the flags have to be read from the model
    // after it.
    setRotation(0.0);
    const double s = _imageContent->scaleValue();
    const QRectF f(_imageContent->xValue(), _imageContent->yValue(), iw * s, ih * s);
    _drawing.setFlipHorizontally(_imageContent->mirroredHorizontallyValue());
    _drawing.setFlipVertically(_imageContent->mirroredVerticallyValue());
    _userChangedSize = _imageContent->sizeChangedByUserValue();
    _userChangedRotation = _imageContent->rotationChangedByUserValue();
    // From here the stored placement is applied without altering the flags just loaded. The size
    // flag must already be right, because setRotation() uses it to choose between keeping the
    // scale and re-fitting.
    const InternalUpdate update(*this);
    setPictureFrame(f);
    setRotation(_imageContent->rotationValue());
    checkFrame();
    scheduleCheckFrame();
}

void MVXImageViewController::imageContentChanged()
{
    // updateImageContent() writes the model inside an internal update, so a notification arriving
    // during those writes does not reload the view halfway through.
    if (!internalUpdate())
        initFromImageContent();
}

// While the flag is set, container resizes are written straight back to the model by
// containerFrameChanged(). It stays off when the previous layout was free, and is on when there is
// no document to ask.
void MVXImageViewController::modelWillChange()
{
    const MVXDocument *doc = document();
    _postContentChanges = !(doc && doc->previousLayoutWasFree());
}

void MVXImageViewController::modelStoppedChanging()
{
    // Cleared before the reload, so later container changes no longer write to the model.
    _postContentChanges = false;
    initFromImageContent();
}

void MVXImageViewController::containerFrameChanged()
{
    if (!_containerView)
        return;
    const QRectF newFrame = _containerView->frame();
    const QRectF old = _containerFrame;
    // A move without a change of size leaves the picture's place in the container untouched; the
    // cached frame still has to follow.
    if (_ignoreContainerChanges || newFrame.size() == old.size()) {
        _containerFrame = newFrame;
        return;
    }
    if (_cellMovementType == 3 && _resizePosition != 16) {
        // Crop: the picture stays where it was on the page while the edges move.
        QRectF image = _lockedImageFrame;
        // Differences are taken from the locked frames, not from the last event, so rounding does
        // not build up during a drag. With bit 8 set and the width going from 100 to 80, a picture
        // at x = -10 goes to -30, which offsets the container's own shift. Bit 1 does the same for
        // y.
        const double dw = newFrame.width() - _lockedContainerFrame.width();
        const double dh = newFrame.height() - _lockedContainerFrame.height();
        if (_resizePosition & 8)
            image.translate(dw, 0);
        if (_resizePosition & 1)
            image.translate(0, dh);
        setPictureFrame(image);
        // A picture within half a unit of the container on both sides counts as fitted again, so
        // later resizes may re-fit it.
        _userChangedSize = !(std::abs(image.width() - newFrame.width()) < 0.5 &&
                             std::abs(image.height() - newFrame.height()) < 0.5);
    } else {
        const InternalUpdate update(*this);
        if (!_userChangedSize && !_userChangedRotation) {
            // resetContent() works from the container's centre, which comes from this cached
            // frame, so the new size must be in place first.
            _containerFrame = newFrame;
            resetContent();
        } else {
            const QRectF f = pictureFrame();
            const QPointF o(old.width() / 2.0, old.height() / 2.0);
            const QPointF n(newFrame.width() / 2.0, newFrame.height() / 2.0);
            double k = 1.0;
            // The locked ratio ties the picture's width to the container's: a container of 100
            // over a picture of 200 gives 0.5, so at 120 the picture becomes 240. Without it the
            // smaller side ratio applies, and an empty old container leaves the scale at 1.
            if (_lockContainerScale && _lockedContainerScale > 0 && f.width() > 0)
                k = (newFrame.width() / _lockedContainerScale) / f.width();
            else if (old.width() > 0 && old.height() > 0)
                k = std::min(newFrame.width() / old.width(), newFrame.height() / old.height());
            // Scales about the old centre, then shifts to the new one. From 100 x 100 to 50 x 80
            // the factor is 0.5: a 140 x 100 picture at (-20, 0) becomes 70 x 50 at (15, 25), then
            // moves to (-10, 15).
            QRectF r = MVXRectTools::scaleRectRotatedByDegreesByScaleWithFixedPoint(f, 0.0, k, o);
            r.translate(n - o);
            setPictureFrame(r);
        }
    }
    _containerFrame = newFrame;
    if (_postContentChanges)
        updateImageContent();
}

// Enlarges a picture that is below the minimum for its angle, then shifts it to close gaps. It
// runs as an internal update, so corrections never count as the user's edits.
void MVXImageViewController::checkFrame()
{
    if (MVXRectTools::degreesCountAsTurned(rotation())) {
        checkFrameOrthogonal();
        return;
    }
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return;
    const InternalUpdate update(*this);
    QRectF c = contentRect();
    const QRectF b = contentBoundingBox();
    const double m = currentMinScale();
    if (m > c.width() / iw) {
        setScale(m);
        c = contentRect();
    }
    const QRectF original = c;
    const QSizeF container = _containerFrame.size();
    c.moveLeft(coverAxis(c.x(), b.x(), b.width(), container.width()));
    c.moveTop(coverAxis(c.y(), b.y(), b.height(), container.height()));
    if (c != original)
        setContentRect(c);
}

// Applies at once what the queued checks would do. The bounding box is measured before any
// rescale, so the placement after a rescale needs a second pass; an unchanged frame ends the loop
// early.
void MVXImageViewController::coverContainerNow()
{
    // A scaling pass then a placing one; the third would change nothing.
    for (int pass = 0; pass < 2; ++pass) {
        const QRectF before = pictureFrame();
        checkFrame();
        if (pictureFrame() == before)
            return;
    }
}

void MVXImageViewController::checkFrameOrthogonal()
{
    double iw = 0.0;
    double ih = 0.0;
    if (!pixelSize(iw, ih))
        return;
    const InternalUpdate update(*this);
    QRectF c = contentRect();
    // Uses the minimum over both orientations, which can be lower than the one for the present
    // angle.
    if (minScale() > c.width() / iw) {
        setScale(minScale());
        c = contentRect();
    }
    const QRectF original = c;
    const QSizeF container = _containerFrame.size();
    // Turned, the picture's width runs along the container's height: in the
    // content rectangle's frame the container spans dx ... dx + height across
    // and dy ... dy + width down.
    const double dx = (container.width() - container.height()) / 2.0;
    // A 200 x 100 container gives dx = 50 and dy = -50: seen from the unturned content rectangle
    // it spans 50 to 150 across and -50 to 150 down. Subtracting the offset puts the container's
    // start at 0, as coverAxis() expects, and adding it back restores the coordinates.
    const double dy = (container.height() - container.width()) / 2.0;
    c.moveLeft(coverAxis(c.x() - dx, c.x() - dx, c.width(), container.height()) + dx);
    c.moveTop(coverAxis(c.y() - dy, c.y() - dy, c.height(), container.width()) + dy);
    if (c != original)
        setContentRect(c);
}

void MVXImageViewController::resetContent()
{
    double iw = 0.0;
    double ih = 0.0;
    if (!_imageContent || !_containerView || !pixelSize(iw, ih))
        return;
    double degrees = rotation();
    double s = scale();
    QPointF origin = contentRect().topLeft();
    const MVXDocument *doc = document();
    // Origin, angle and scale go in as they are now and are used below as the fitted values.
    _imageContent->fitInRectValuesRotateForBetterFitCropToFitForceResetOriginRotationScale(
        _containerView->frame(), doc && doc->rotateToFitValue(), doc && doc->scaleToFitValue(), true, origin, degrees,
        s);
    // The fitted rectangle is unturned, so it is set at angle 0 and turned afterwards about the
    // container's centre.
    setRotation(0.0);
    setContentRect(QRectF(origin, QSizeF(iw * s, ih * s)));
    setRotation(degrees);
    // Cleared last, because the setters above raise both flags when the caller is not in an
    // internal update.
    _userChangedRotation = false;
    _userChangedSize = false;
    scheduleCheckFrame();
}

void MVXImageViewController::resetContentToFit()
{
    const MVXDocument *doc = document();
    if (_imageView)
        _imageView->resetContentScaleToFit(doc && doc->scaleToFitValue(), doc && doc->rotateToFitValue());
}

void MVXImageViewController::cropOrRotateToFitChanged()
{
    // A change of the fit settings re-fits the primary image alone, and only while the user has
    // neither sized nor turned it.
    if (!_imageContent || !_imageContent->isPrimaryImage() || _userChangedRotation || _userChangedSize)
        return;
    const InternalUpdate update(*this);
    resetContent();
}

void MVXImageViewController::updateImageContent()
{
    if (!_imageContent)
        return;
    double iw = 0.0;
    double ih = 0.0;
    {
        const InternalUpdate update(*this);
        const QRectF c = contentRect();
        // Without a usable pixel size no scale can be derived from the view, so the stored one is
        // written back unchanged.
        const double s = pixelSize(iw, ih) ? pictureFrame().width() / iw : _imageContent->scaleValue();
        const bool vertically = _drawing.flipVertically();
        const bool horizontally = _drawing.flipHorizontally();
        _imageContent->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
            c.topLeft(), s, rotation(), vertically, horizontally);
        // Flags already stored (or unset and false) make no undo step.
        if (_imageContent->mirroredVerticallyValue() != vertically)
            _imageContent->setMirroredVerticallyValue(vertically);
        if (_imageContent->mirroredHorizontallyValue() != horizontally)
            _imageContent->setMirroredHorizontallyValue(horizontally);
        if (_imageContent->sizeChangedByUserValue() != _userChangedSize)
            _imageContent->setSizeChangedByUserValue(_userChangedSize);
        if (_imageContent->rotationChangedByUserValue() != _userChangedRotation)
            _imageContent->setRotationChangedByUserValue(_userChangedRotation);
    }
    if (!_imageContent->isPrimaryImage())
        return;
    // One image looks the same in every cell that shows it: the siblings
    // take this placement, scaled by their cells' widths.
    const MVXCell *cell = _imageContent->cell();
    // The width is the divisor for the siblings' factor below, so a missing cell or one without
    // width ends the method here.
    const float cellWidth = cell ? cell->widthValue() : 0.0f;
    if (cellWidth <= 0.0f)
        return;
    const float cx = cellWidth / 2.0f;
    const float cy = cell->heightValue() / 2.0f;
    const double dx = cx - _imageContent->xValue();
    const double dy = cy - _imageContent->yValue();
    for (MVXImageContent *sibling : _imageContent->siblings()) {
        const MVXCell *siblingCell = sibling->cell();
        if (!siblingCell)
            continue;
        // The picture's offset from the cell's centre is scaled, not its origin. In a 200 x 100
        // cell with the picture at (-20, -10) the offsets are 120 and 60; a 100 x 50 sibling has k
        // = 0.5 and gets (50 - 60, 25 - 30) = (-10, -5).
        const double k = siblingCell->widthValue() / cellWidth;
        sibling->setScaleValue(float(_imageContent->scaleValue() * k));
        sibling->setXValue(float(siblingCell->widthValue() / 2.0 - dx * k));
        sibling->setYValue(float(siblingCell->heightValue() / 2.0 - dy * k));
        sibling->setSizeChangedByUserValue(_imageContent->sizeChangedByUserValue());
        sibling->setRotationValue(_imageContent->rotationValue());
        sibling->setRotationChangedByUserValue(_imageContent->rotationChangedByUserValue());
        sibling->setMirroredHorizontallyValue(_imageContent->mirroredHorizontallyValue());
        sibling->setMirroredVerticallyValue(_imageContent->mirroredVerticallyValue());
        // Sent after all the values are set, so whoever hears it reads a complete placement.
        sibling->sendImageContentChanged();
    }
}
