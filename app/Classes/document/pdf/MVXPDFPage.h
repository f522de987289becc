#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <memory>
#include <optional>

class MVXPDFPageImage;
class QColorSpace;
class QPdfDocument;

// One page of a PDF file with the face of an image: image properties like a
// bitmap file's (MVXImageProperties.h), a size that follows the page's
// rotation, and bitmaps of the page. Made by MVXPDFDocument::pageAtIndex().
//
// Page space is the PDF's own: points, y up. The page shows its crop box turned
// clockwise by its rotation. Bitmap sizes are refused (no bitmap, a log line)
// unless both sides are finite, at least one pixel and their product is at most
// kMaxBitmapPixels.
//
// A page belongs to the thread that uses it; it may be made on one thread and
// handed to another. Pages of one document may render on different threads.
// One wrapper may show one page after another (setPdfPage), as a page picker
// does.
class MVXPDFPage final
{
public:
    // The page boxes, numbered as display boxes are.
    enum class Box : qint64 { MediaBox = 0, CropBox = 1 };

    // Where the page lies in page space: the media box, the visible area (the
    // crop box clipped to the media box) and the clockwise rotation in degrees
    // (0, 90, 180 or 270).
    struct Geometry
    {
        QRectF mediaBox;
        QRectF cropBox;
        int rotation = 0;
    };

    // One page of an opened PDF file as the renderer and the structure reader
    // see it: what a wrapper shows. Copies share the document, which stays
    // open while any of them exists.
    struct PDFPage
    {
        std::shared_ptr<QPdfDocument> document; // renders the page at `index`
        int index = 0;
        Geometry geometry;
        QString label;                  // empty when the page has none
        QVariantMap documentAttributes; // go into the properties
    };

    // 2^28 pixels: a 1 GiB bitmap, A2 at 600 dpi. Larger requests (an absurd
    // zoom, a damaged size) render nothing.
    static constexpr qint64 kMaxBitmapPixels = qint64(1) << 28;

    explicit MVXPDFPage(PDFPage page);
    ~MVXPDFPage();
    MVXPDFPage(const MVXPDFPage &) = delete;
    MVXPDFPage &operator=(const MVXPDFPage &) = delete;

    // eciRGB v2, made once for the process from the profile that the colour
    // utilities build; any thread.
    static const QColorSpace &eciRGBColorSpace();

    // `width` × `height` pixels truncated, when they may be rendered (finite,
    // at least 1 × 1, at most kMaxBitmapPixels); none, with a log line, else.
    static std::optional<QSize> allowedBitmapPixels(double width, double height);

    // The page shown. setPdfPage() shows another one: the cached rendering and
    // the image object, both of the page shown so far, are let go (an image
    // object handed out keeps drawing that page).
    const PDFPage &pdfPage() const { return _pdfPage; }
    void setPdfPage(PDFPage page);

    int pageIndex() const { return _pdfPage.index; }
    const Geometry &geometry() const { return _pdfPage.geometry; }

    // The page's label ("ii", "A-3"); empty when the document defines no labels.
    QString label() const { return _pdfPage.label; }

    // The page as an image object of its natural size (the crop box as seen,
    // in points) that draws the page into any rectangle at the resolution it
    // is drawn at. Made on first use; later calls return the same object until
    // setPdfPage(). Shared: it may outlive the wrapper.
    std::shared_ptr<const MVXPDFPageImage> image();

    // A new dictionary: the document's attributes (MVXPDFDocument.h), the pixel
    // width and height (the crop box as seen, in points), the colour model "RGB"
    // and the name of the eciRGB v2 profile.
    QVariantMap properties() const;

    // The size of the box as the page is seen, that is after its rotation.
    QSizeF sizeForBox(Box box) const;

    // Maps page space onto a bitmap of the width of `size` with y up: the crop
    // box, rotated, lands on (0, 0)–(width, width × its aspect). The height of
    // `size` plays no part.
    QTransform transformForSize(const QSizeF &size) const;

    // The page rendered at `size` truncated to whole pixels, in eciRGB v2
    // (tagged), 8-bit RGBA premultiplied, on white. The page is scaled to the
    // width and its lower-left corner sits at the bitmap's lower-left corner.
    // The bitmap is cached by its pixel size: the same pixel size returns the
    // same bitmap (equal cacheKey()) without rendering; another one replaces it.
    // A null image for a refused size or when the page cannot be rendered.
    QImage imageRefForSize(const QSizeF &size);

    // A new bitmap of the page at `scale` pixels per point: its size is `scale`
    // times the whole points of the crop box as seen, truncated. sRGB (tagged),
    // 8-bit RGBA premultiplied, on white or, with `transparent`, on nothing.
    // A null image when a side would be 0, for a refused size or on failure.
    QImage newPageImageAtScale(double scale, bool transparent) const;

private:
    QImage renderedBitmap(QSize pixels, double scale, bool transparent) const;

    std::shared_ptr<const MVXPDFPageImage> _image;
    QImage _cachedImageRef;
    PDFPage _pdfPage;
};
