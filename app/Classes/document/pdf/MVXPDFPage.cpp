#include "MVXPDFPage.h"

#include "document/pdf/MVXPDFPageImage.h"

#include "document/image/MVXImageProperties.h"

#include "printing/colour/MVXCMMTransform.h"
#include "printing/colour/MVXCMMTransformBuilder.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/Assert.h"
#include "platform/Log.h"

#include <QColorSpace>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>
#include <optional>

namespace {

constexpr QImage::Format kBitmapFormat = QImage::Format_RGBA8888_Premultiplied;

// QtPdf draws pages in device RGB, that is sRGB; this re-encodes such pixels
// in eciRGB v2. Relative colorimetric: both are RGB working spaces, so colours
// are kept as they are rather than compressed. Made once, used from any thread.
const MVXCMMTransform &sRGBToECIRGBTransform()
{
    static const std::unique_ptr<MVXCMMTransform> transform =
        MVXCMMTransform::transformWithBlock([](MVXCMMTransformBuilder &builder) {
            builder.setImageRep(QImage(1, 1, kBitmapFormat));
            builder.setIccDataIn(MVXColorUtils::sRGBProfileData());
            builder.setIccDataOut(MVXColorUtils::eciRGBv2ProfileData());
            builder.setIntent(2);
        });
    return *transform;
}

} // namespace

MVXPDFPage::MVXPDFPage(PDFPage page) : _pdfPage(std::move(page)) {}

MVXPDFPage::~MVXPDFPage() = default;

std::optional<QSize> MVXPDFPage::allowedBitmapPixels(double width, double height)
{
    const bool allowed = width >= 1.0 && height >= 1.0 && std::isfinite(width) && std::isfinite(height) &&
                         width * height <= double(kMaxBitmapPixels);
    if (!allowed) {
        qCWarning(lcFolvio, "PDF page: no bitmap of %g x %g pixels (at least 1 x 1, at most %lld pixels)", width,
                  height, kMaxBitmapPixels);
        return std::nullopt;
    }
    return QSize(int(width), int(height));
}

void MVXPDFPage::setPdfPage(PDFPage page)
{
    _pdfPage = std::move(page);
    // Both were made of the page shown so far.
    _cachedImageRef = QImage();
    _image.reset();
}

std::shared_ptr<const MVXPDFPageImage> MVXPDFPage::image()
{
    if (!_image)
        _image = std::make_shared<const MVXPDFPageImage>(*this);
    return _image;
}

const QColorSpace &MVXPDFPage::eciRGBColorSpace()
{
    static const QColorSpace space = [] {
        const QColorSpace made = QColorSpace::fromIccProfile(MVXColorUtils::eciRGBv2ProfileData());
        FOLVIO_CHECK(made.isValid(), "eciRGB v2 profile could not be made", );
        return made;
    }();
    return space;
}

QVariantMap MVXPDFPage::properties() const
{
    QVariantMap properties = _pdfPage.documentAttributes;
    const QSizeF seen = sizeForBox(Box::CropBox);
    properties.insert(kMVXImagePropertyPixelWidth, seen.width());
    properties.insert(kMVXImagePropertyPixelHeight, seen.height());
    properties.insert(kMVXImagePropertyColorModel, kMVXImagePropertyColorModelRGB);
    properties.insert(kMVXImagePropertyProfileName, eciRGBColorSpace().description());
    return properties;
}

QSizeF MVXPDFPage::sizeForBox(Box box) const
{
    const Geometry &geometry = _pdfPage.geometry;
    const QSizeF size = (box == Box::MediaBox ? geometry.mediaBox : geometry.cropBox).size();
    return geometry.rotation % 180 == 0 ? size : size.transposed();
}

QTransform MVXPDFPage::transformForSize(const QSizeF &size) const
{
    const QRectF &box = _pdfPage.geometry.cropBox;
    const int rotation = _pdfPage.geometry.rotation;
    const double across = rotation % 180 == 0 ? box.width() : box.height();
    if (!(across > 0.0))
        return {};
    const double scale = size.width() / across;

    // Each turn is preceded by the move that brings the turned box back onto
    // the positive quadrant. QTransform::rotate() is exact for these angles.
    QTransform move;
    QTransform turn;
    switch (rotation) {
    case 90:
        move = QTransform::fromTranslate(-box.width(), 0.0);
        turn.rotate(-90.0);
        break;
    case 180:
        move = QTransform::fromTranslate(-box.width(), -box.height());
        turn.rotate(180.0);
        break;
    case 270:
        move = QTransform::fromTranslate(0.0, -box.height());
        turn.rotate(-270.0);
        break;
    default:
        break;
    }
    // QTransform products apply left to right.
    return QTransform::fromTranslate(-box.x(), -box.y()) * move * turn * QTransform::fromScale(scale, scale);
}

QImage MVXPDFPage::imageRefForSize(const QSizeF &size)
{
    const auto pixels = allowedBitmapPixels(std::trunc(size.width()), std::trunc(size.height()));
    if (!pixels)
        return {};
    if (!_cachedImageRef.isNull() && _cachedImageRef.size() == *pixels)
        return _cachedImageRef;

    _cachedImageRef = QImage();
    const double seenWidth = sizeForBox(Box::CropBox).width();
    if (!(seenWidth > 0.0))
        return {};
    QImage bitmap = renderedBitmap(*pixels, pixels->width() / seenWidth, false);
    if (bitmap.isNull())
        return {};
    sRGBToECIRGBTransform().transformInPlace(bitmap);
    bitmap.setColorSpace(eciRGBColorSpace());
    _cachedImageRef = bitmap;
    return _cachedImageRef;
}

QImage MVXPDFPage::newPageImageAtScale(double scale, bool transparent) const
{
    const QSizeF seen = sizeForBox(Box::CropBox);
    const double width = std::trunc(scale * std::floor(seen.width()));
    const double height = std::trunc(scale * std::floor(seen.height()));
    if (width == 0.0 || height == 0.0)
        return {};
    const auto pixels = allowedBitmapPixels(width, height);
    if (!pixels)
        return {};
    QImage bitmap = renderedBitmap(*pixels, scale, transparent);
    bitmap.setColorSpace(QColorSpace::SRgb);
    return bitmap;
}

// The page at `scale` pixels per point, its lower-left corner at the bitmap's
// lower-left corner; what lies beyond the bitmap is cut off. sRGB values.
QImage MVXPDFPage::renderedBitmap(QSize pixels, double scale, bool transparent) const
{
    const QSizeF seen = sizeForBox(Box::CropBox);
    // The page is rendered whole, so its own size is held to the limit too.
    const auto pagePixels = allowedBitmapPixels(std::round(seen.width() * scale), std::round(seen.height() * scale));
    if (!pagePixels)
        return {};
    QImage page = _pdfPage.document->render(_pdfPage.index, *pagePixels);
    const auto failed = [&] {
        qCWarning(lcFolvio, "PDF page %d: rendering at %d x %d pixels failed", _pdfPage.index, pagePixels->width(),
                  pagePixels->height());
        return QImage();
    };
    if (page.isNull())
        return failed();
    QImage bitmap;
    if (page.size() == pixels) {
        // Usually the page fills the bitmap: it becomes the bitmap, so that a
        // large rendering is held only once.
        page.convertTo(kBitmapFormat);
        bitmap = std::move(page);
    } else {
        bitmap = QImage(pixels, kBitmapFormat);
        if (bitmap.isNull())
            return failed();
        bitmap.fill(Qt::transparent);
        QPainter painter(&bitmap);
        painter.drawImage(QPoint(0, pixels.height() - pagePixels->height()), page);
    }
    if (!transparent) {
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(bitmap.rect(), Qt::white);
    }
    return bitmap;
}
