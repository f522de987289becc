/*
 * Holds an image's placement in its cell and works out placements that fit a rectangle. The
 * setters return early when the incoming values equal the stored ones; otherwise they write,
 * announce through sendImageContentChanged and then name the undo step. Fitting has two layers: a
 * const calculation on in/out values, and a storing method that feeds it the stored placement and
 * writes back a differing result. The two user flags steer the calculation: fitInRectForceScale
 * sets the size flag, and a forced fit that changes the placement clears both.
 */
#include "MVXImageContent.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationWrapper.h"
#include "layout/geometry/MVXRectTools.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The fitting divides by the image's and the rectangle's sizes: anything
// else would store infinite or undefined placements.
bool isUsableLength(double length)
{
    // The finite test also turns away NaN and infinity, which a plain comparison with zero would
    // not do for infinity.
    return std::isfinite(length) && length > 0.0;
}

bool isUsableSize(double width, double height)
{
    return isUsableLength(width) && isUsableLength(height);
}

// The image's own print size, unless the image has none, at this resolution.
constexpr double defaultDpi = 360.0;

} // namespace

QPointF MVXImageContent::origin() const
{
    return QPointF(xValue(), yValue());
}

void MVXImageContent::setOrigin(const QPointF &origin)
{
    // Compared after conversion to float, as the values are stored: a double 0.1 differs from its
    // stored form and would otherwise count as a move.
    if (float(origin.x()) == xValue() && float(origin.y()) == yValue())
        return;
    // One bracket around both writes presents x and y to observers as a single change of the
    // origin.
    willChangeValueForKey(originKey);
    setXValue(float(origin.x()));
    setYValue(float(origin.y()));
    didChangeValueForKey(originKey);
    sendImageContentChanged();
    // Named once registered: a name given before would go to the previous step.
    MVXModelUndo::setActionName(this, "Move");
}

void MVXImageContent::setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
    const QPointF &origin, double scale, double rotation, bool flippedVertically, bool flippedHorizontally)
{
    if (float(origin.x()) == xValue() && float(origin.y()) == yValue() && float(scale) == scaleValue()
        && float(rotation) == rotationValue() && flippedVertically == mirroredVerticallyValue()
        && flippedHorizontally == mirroredHorizontallyValue())
        return;
    willChangeValueForKey(originKey);
    setXValue(float(origin.x()));
    setYValue(float(origin.y()));
    didChangeValueForKey(originKey);
    setScaleValue(float(scale));
    setMirroredVerticallyValue(flippedVertically);
    setMirroredHorizontallyValue(flippedHorizontally);
    setRotationValue(float(rotation));
    sendImageContentChanged();
    MVXModelUndo::setActionName(this, "image manipulation");
}

void MVXImageContent::fitInRectValuesRotateForBetterFitCropToFitForceResetOriginRotationScale(
    const QRectF &rect, bool rotateForBetterFit, bool cropToFit, bool forceReset, QPointF &origin, double &rotation,
    double &scale) const
{
    const MVXImage *source = image();
    if (!source)
        return;
    // From here to the size test nothing is written, so an unusable size leaves the caller's three
    // values as they were.
    const double imageWidth = source->width();
    const double imageHeight = source->height();
    double rectWidth = rect.width();
    double rectHeight = rect.height();
    if (!isUsableSize(imageWidth, imageHeight) || !isUsableSize(rectWidth, rectHeight))
        return;

    const double imageRatio = imageWidth / imageHeight;
    const double rectRatio = rectWidth / rectHeight;
    // A square on either side never mismatches.
    const bool mismatch = (rectRatio < 1 && imageRatio > 1) || (rectRatio > 1 && imageRatio < 1);
    // A rotation the user chose blocks the automatic turn unless the fit is forced.
    const bool turn = rotateForBetterFit && mismatch && (forceReset || !rotationChangedByUserValue());
    double newRotation = rotation;
    if (turn) {
        newRotation = 90;
        std::swap(rectWidth, rectHeight);
    } else if (forceReset) {
        newRotation = 0;
    } else {
        // A quarter turn the placement already has (the user's) turns the rectangle too.
        const double stored = rotationValue();
        if (MVXRectTools::degreesCountAs(stored, 90) || MVXRectTools::degreesCountAs(stored, 270))
            std::swap(rectWidth, rectHeight);
    }

    // An image of 300 by 200 in a rectangle of 100 by 200 is turned and measured against 200 by
    // 100. The scales are 0.667 and 0.5, so fitting takes 0.5 and cropping 0.667; unturned,
    // fitting would reach just 0.333.
    const double scaleX = rectWidth / imageWidth;
    const double scaleY = rectHeight / imageHeight;
    const double fit = std::min(scaleX, scaleY);
    const double target = cropToFit ? std::max(scaleX, scaleY) : fit;
    // A size the user chose that still covers the fitting size stays as it is.
    if (!forceReset && scale >= fit && sizeChangedByUserValue())
        return;
    // A user's size below the fitting size is raised: 0.3 against a fit of 0.5 becomes the target.
    if (!sizeChangedByUserValue() || fit > scale)
        scale = target;
    origin = QPointF((rectWidth - imageWidth * target) / 2, (rectHeight - imageHeight * target) / 2);
    rotation = newRotation;
}

void MVXImageContent::fitInRectRotateForBetterFitCropToFitForceReset(const QRectF &rect, bool rotateForBetterFit,
                                                                     bool cropToFit, bool forceReset)
{
    // Seeded with the stored values, so a calculation that returns early compares as equal below
    // and nothing is stored.
    QPointF newOrigin = origin();
    double newRotation = rotationValue();
    double newScale = scaleValue();
    fitInRectValuesRotateForBetterFitCropToFitForceResetOriginRotationScale(rect, rotateForBetterFit, cropToFit,
                                                                           forceReset, newOrigin, newRotation,
                                                                           newScale);
    // Compared as stored, in single precision.
    if (float(newOrigin.x()) == xValue() && float(newOrigin.y()) == yValue() && float(newScale) == scaleValue()
        && float(newRotation) == rotationValue())
        return;
    setScaleValue(float(newScale));
    willChangeValueForKey(originKey);
    setXValue(float(newOrigin.x()));
    setYValue(float(newOrigin.y()));
    didChangeValueForKey(originKey);
    setRotationValue(float(newRotation));
    // The flags are cleared after the calculation, which reads the size flag, and only if the
    // placement differs.
    if (forceReset) {
        setSizeChangedByUserValue(false);
        setRotationChangedByUserValue(false);
    }
    sendImageContentChanged();
}

void MVXImageContent::fitInRectForceScale(const QRectF &rect, double scale)
{
    const MVXImage *source = image();
    if (!source)
        return;
    const QSizeF printSize = source->originalSizeWithDefaultDPI(defaultDpi);
    if (!isUsableSize(source->width(), source->height()) || !isUsableSize(rect.width(), rect.height())
        || !isUsableSize(printSize.width(), printSize.height()) || !std::isfinite(scale))
        return;
    // In a rectangle of 400 by 300, a print size of 200 by 100 at scale 1.5 covers 300 by 150 and
    // starts at (50, 75).
    const QPointF centred((rect.width() - printSize.width() * scale) / 2,
                          (rect.height() - printSize.height() * scale) / 2);
    setSizeChangedByUserValue(true);
    // Converts the factor on the print size to a scale per pixel: 1.5 times a print width of 200
    // over 1000 pixels stores 0.3.
    setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
        centred, scale * printSize.width() / source->width(), 0, mirroredVerticallyValue(),
        mirroredHorizontallyValue());
    // The setter stays silent when the placement is unchanged; this post announces the size flag
    // in that case too.
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXModelImageContentChangedNotification, this);
}

void MVXImageContent::sendImageContentChanged()
{
    // The registered action is this same method, so running it during undo registers it again for
    // redo.
    MVXModelUndo::registerUndo(this, [this] { sendImageContentChanged(); });
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXModelImageContentChangedNotification, this);
}

QRectF MVXImageContent::contentRect() const
{
    const MVXImage *source = image();
    const double scale = scaleValue();
    // Without an image the rectangle is empty but keeps the stored offset. Rotation is not taken
    // into account.
    return QRectF(xValue(), yValue(), source ? source->width() * scale : 0.0,
                  source ? source->height() * scale : 0.0);
}

bool MVXImageContent::isPrimaryImage() const
{
    const MVXImage *source = image();
    if (!source)
        return false;
    const QList<MVXImageContent *> placements = source->imageContents();
    return !placements.isEmpty() && placements.first() == this;
}

QList<MVXImageContent *> MVXImageContent::siblings() const
{
    const MVXImage *source = image();
    if (!source)
        return {};
    QList<MVXImageContent *> others = source->imageContents();
    others.removeAll(this);
    return others;
}

QStringList MVXImageContent::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key == originKey)
        return {gen::MVXImageContentAttributes::x, gen::MVXImageContentAttributes::y};
    return gen::MVXImageContent::keyPathsForValuesAffectingValueForKey(key);
}

std::optional<QVariant> MVXImageContent::derivedValueForKey(const QString &key) const
{
    // The origin is computed from x and y here, so a lookup by key gives the same value as
    // origin().
    if (key == originKey)
        return QVariant(origin());
    return gen::MVXImageContent::derivedValueForKey(key);
}
