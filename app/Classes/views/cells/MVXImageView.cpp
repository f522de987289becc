#include "views/cells/MVXImageView.h"

#include "views/cells/MVXCellNotifications.h"
#include "document/image/MVXFrameDecode.h"
#include "document/image/MVXImage.h"
#include "printing/colour/MVXCMMTransform.h"
#include "views/cells/MVXImageViewDelegate.h"
#include "views/cells/MVXPrintPicture.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The format a colour-managed print copy of `bitmap` is drawn from.
QImage::Format printedFormat(const QImage &bitmap)
{
    // Premultiplied: the painter draws it without converting the whole source
    // each band. 3-byte pixels stay as they are: the painter converts them as
    // it samples them, and a 4-byte copy would take a third more memory.
    if (bitmap.hasAlphaChannel())
        return QImage::Format_ARGB32_Premultiplied;
    return bitmap.format() == QImage::Format_RGB888 ? QImage::Format_RGB888 : QImage::Format_RGB32;
}

// `size` (at least a pixel on each side) in the same proportions within
// `cap` pixels in all, whole pixels once reduced: beyond the cap the painter
// scales the bitmap up.
QSizeF withinPixels(const QSizeF &size, double cap)
{
    const double area = size.width() * size.height();
    if (!(area > cap))
        return size;
    const double factor = std::sqrt(cap / area);
    double width = std::max(1.0, std::floor(size.width() * factor));
    double height = std::max(1.0, std::floor(size.height() * factor));
    // A side held at one pixel leaves the other no more than the whole cap.
    width = std::min(width, std::floor(cap / height));
    height = std::min(height, std::floor(cap / width));
    return {width, height};
}

// Guards the print copies and failures of every picture: print draws of a
// band come from several threads at once.
std::mutex &printCopiesGuard()
{
    static std::mutex guard;
    return guard;
}

} // namespace

MVXImageView::MVXImageView(const QRectF &frame, platform::NotificationCenter &center, QGraphicsItem *parent)
    : MVXCanvasNode(parent), _center(center)
{
    setFrame(frame);
    setAcceptedMouseButtons(Qt::NoButton);
    _center.addObserver(this, MVXSoftProofChangeNotification, nullptr,
                        [this](const platform::Notification &) { update(); });
}

MVXImageView::~MVXImageView()
{
    _center.removeObserver(this);
}

MVXImage *MVXImageView::image() const
{
    return _delegate ? _delegate->imageForView() : nullptr;
}

QSizeF MVXImageView::imageSize() const
{
    const MVXImage *img = image();
    return img ? QSizeF(img->width(), img->height()) : QSizeF();
}

void MVXImageView::resetContentScaleToFit(bool, bool)
{
    update();
}

MVXImageView::DrawingMode MVXImageView::drawingMode(MVXRenderTarget target, bool delegateSoftProof,
                                                    bool forceColorCorrection)
{
    switch (target) {
    case MVXRenderTarget::Screen:
    case MVXRenderTarget::SoftProof: {
        const bool softProof = delegateSoftProof || target == MVXRenderTarget::SoftProof;
        return {softProof, softProof, false};
    }
    case MVXRenderTarget::Print:
        // Print shows the printer's colours themselves, never a proof of them.
        return {true, false, true};
    case MVXRenderTarget::Other:
        return {forceColorCorrection, forceColorCorrection && delegateSoftProof, false};
    }
    return {};
}

QSizeF MVXImageView::requestedPixelSize(const QPainter &painter, const QRectF &bounds)
{
    const QTransform device = painter.deviceTransform();
    const double sx = std::hypot(device.m11(), device.m21());
    const double sy = std::hypot(device.m12(), device.m22());
    // A picture drawn smaller than a pixel (a long roll page in the page
    // overview) still covers one: no bitmap is made of less.
    // One drawn larger than the largest bitmap (zoomed far in, or a picture
    // of few pixels an inch) is drawn from the largest.
    return withinPixels(QSizeF(bounds.width() * sx, bounds.height() * sy).expandedTo(QSizeF(1.0, 1.0)),
                        double(MVXImage::kMaxBitmapPixels));
}

void MVXImageView::drawBitmap(QPainter &painter, const QRectF &bounds, const QImage &bitmap, bool flipHorizontally,
                              bool flipVertically)
{
    painter.save();
    // Only what differs is set: each change makes the raster engine
    // recalculate its state (with a clip, clip again), for every picture of
    // every repaint.
    if (flipHorizontally || flipVertically) {
        // Mirrored within the bounds: both flips turn the picture by 180 degrees.
        painter.translate(flipHorizontally ? bounds.right() + bounds.left() : 0.0,
                          flipVertically ? bounds.bottom() + bounds.top() : 0.0);
        painter.scale(flipHorizontally ? -1.0 : 1.0, flipVertically ? -1.0 : 1.0);
    }
    if (!painter.testRenderHint(QPainter::SmoothPixmapTransform))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Upright, the picture's edges need no smoothing, and the raster engine
    // then scales the bitmap directly instead of filling a textured path.
    if (painter.testRenderHint(QPainter::Antialiasing) && painter.transform().type() <= QTransform::TxScale)
        painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(bounds, bitmap);
    painter.restore();
}

std::pair<int, int> MVXImageView::rowsRead(const QPainter &painter, const QRectF &bounds, QSize pixels,
                                           bool flipHorizontally, bool flipVertically)
{
    const std::pair<int, int> all{0, pixels.height()};
    // A bitmap is drawn at once; a device that keeps the drawing to replay
    // it later reads the picture then, all of it.
    const QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || pixels.isEmpty() || bounds.isEmpty())
        return all;
    // The bitmap's pixels onto the device, as drawBitmap() places them.
    QTransform world = painter.deviceTransform();
    world.translate(flipHorizontally ? bounds.right() + bounds.left() : 0.0,
                    flipVertically ? bounds.bottom() + bounds.top() : 0.0);
    world.scale(flipHorizontally ? -1.0 : 1.0, flipVertically ? -1.0 : 1.0);
    const QTransform placed = QTransform::fromScale(bounds.width() / pixels.width(), bounds.height() / pixels.height())
                              * QTransform::fromTranslate(bounds.left(), bounds.top()) * world;
    bool invertible = false;
    const QTransform back = placed.inverted(&invertible);
    if (!invertible)
        return all;
    const QRectF read = back.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (!std::isfinite(read.top()) || !std::isfinite(read.bottom()))
        return all;
    // Smooth sampling reads the row on either side of a point; two more
    // cover rounding at the edges.
    const double first = std::floor(read.top()) - 2;
    const double end = std::ceil(read.bottom()) + 2;
    return {int(std::clamp(first, 0.0, double(pixels.height()))),
            int(std::clamp(end, 0.0, double(pixels.height())))};
}

void MVXImageView::paintNode(QPainter &painter, const MVXRenderContext &context)
{
    MVXImage *img = image();
    if (!_delegate || !img) {
        showSpinner(true);
        return;
    }
    const DrawingMode mode =
        drawingMode(context.target, _delegate->isSoftProof(), _delegate->forceColorCorrection());
    const QRectF target = bounds();
    const QSizeF pixels = requestedPixelSize(painter, target);
    QImage bitmap;
    if (mode.print) {
        std::shared_ptr<MVXPrintPicture> picture;
        {
            // The rows of a band are drawn side by side: the copies are shared.
            const std::lock_guard guard(printCopiesGuard());
            picture = printPicture(*img, pixels);
        }
        // Waited for outside the guard: other pictures and rows draw meanwhile.
        if (picture) {
            const auto [first, end] = rowsRead(painter, target, picture->size(), _delegate->flipHorizontally(),
                                               _delegate->flipVertically());
            if (!picture->waitForRows(first, end))
                picture.reset();
        }
        if (!picture) {
            const std::lock_guard guard(printCopiesGuard());
            _printFailure = img->filename().isEmpty() ? img->URL().toString() : img->filename();
            return;
        }
        bitmap = picture->bitmap();
    } else {
        if (context.isOnScreen())
            _printCopies.clear();
        const QByteArray colorSpace = _delegate->outputColorSpace();
        // Without an output colour space there is nothing to manage into: plain.
        if (mode.colourManaged && !colorSpace.isEmpty())
            bitmap = img->imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(
                pixels, colorSpace, _delegate->renderingIntent(), _delegate->blackPointCompensation(), mode.softProof);
        else
            bitmap = img->imageRefForSize(pixels);
    }
    if (bitmap.isNull()) {
        showSpinner(true);
        setUpImageObserver();
        if (context.isOnScreen()) {
            // The busy indicator: a ring in the middle of the picture.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(128, 128, 128), 2.0));
            const double radius = std::min({target.width(), target.height(), 32.0}) / 4.0;
            painter.drawEllipse(target.center(), radius, radius);
            painter.restore();
        }
        return;
    }
    drawBitmap(painter, target, bitmap, _delegate->flipHorizontally(), _delegate->flipVertically());
}

QSize MVXImageView::printCopySize(const QSizeF &pixels)
{
    // Beyond the cap the painter scales the copy up: a PDF page or a huge
    // print is never rasterised at full device size.
    const QSizeF device(std::max(1.0, std::ceil(pixels.width())), std::max(1.0, std::ceil(pixels.height())));
    const QSizeF size = withinPixels(device, double(maxPrintPixels));
    return QSize(int(size.width()), int(size.height()));
}

std::shared_ptr<MVXPrintPicture> MVXImageView::printPicture(MVXImage &image, const QSizeF &pixels)
{
    const QSize size = printCopySize(pixels);
    const QByteArray colorSpace = _delegate->outputColorSpace();
    const int intent = _delegate->renderingIntent();
    const bool bpc = _delegate->blackPointCompensation();
    for (const PrintCopy &copy : std::as_const(_printCopies))
        if (copy.pixels == size && copy.colorSpace == colorSpace && copy.intent == intent && copy.bpc == bpc)
            return copy.picture;

    std::shared_ptr<MVXPrintPicture> picture;
    // 3-byte rows, reduced to fit while they decode, are printed as they
    // come; any other picture is made whole first.
    if (auto decode = image.newFullResolutionDecodeForSize(QSizeF(size), QImage::Format_RGB888)) {
        picture = std::make_shared<MVXPrintPicture>(
            std::move(decode), MVXPrintPicture::Colour{image.inputColorSpace(), colorSpace, intent, bpc});
    } else {
        QImage bitmap = wholePrintBitmap(image, size, colorSpace, intent, bpc);
        if (bitmap.isNull())
            return nullptr;
        picture = std::make_shared<MVXPrintPicture>(std::move(bitmap));
    }
    if (_printCopies.size() >= 2)
        _printCopies.removeFirst();
    _printCopies << PrintCopy{size, colorSpace, intent, bpc, picture};
    return picture;
}

QImage MVXImageView::wholePrintBitmap(MVXImage &image, QSize size, const QByteArray &colorSpace, int intent,
                                      bool bpc) const
{
    QImage bitmap = image.newFullResolutionImageForSize(QSizeF(size));
    if (bitmap.isNull())
        return bitmap;
    // Far larger than drawn: an area-averaged copy, made once, samples like a
    // prefiltered resample; drawing the full bitmap every band would not.
    if (bitmap.width() > 2 * size.width() || bitmap.height() > 2 * size.height())
        bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Each step works in the one copy it is handed: a full-resolution picture
    // is never held twice.
    if (!colorSpace.isEmpty())
        bitmap = MVXCMMTransform::newTransformedImage(std::move(bitmap), image.inputColorSpace(), colorSpace, intent,
                                                      bpc, false);
    return std::move(bitmap).convertToFormat(printedFormat(bitmap));
}

void MVXImageView::showSpinner(bool show)
{
    if (_spinning == show)
        return;
    _spinning = show;
    update();
}

void MVXImageView::setUpImageObserver()
{
    MVXImage *img = image();
    if (_loadedObserver != 0 || !img)
        return;
    _loadedObserver = _center.addObserver(this, MVXImageLoadedNotification, img, [this](const platform::Notification &) {
        showSpinner(false);
        removeImageObserver();
        update();
    });
}

void MVXImageView::removeImageObserver()
{
    if (_loadedObserver == 0)
        return;
    _center.removeObserver(_loadedObserver);
    _loadedObserver = 0;
}

void MVXImageView::beginPrintRun()
{
    _printFailure.clear();
    _printCopies.clear();
}
