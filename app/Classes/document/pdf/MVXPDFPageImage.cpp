#include "MVXPDFPageImage.h"

#include "platform/Assert.h"
#include "platform/Log.h"

#include <QColorSpace>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

MVXPDFPageImage::MVXPDFPageImage(const MVXPDFPage &page)
    : _page(page.pdfPage())
    , _size(page.sizeForBox(MVXPDFPage::Box::CropBox))
{
}

void MVXPDFPageImage::drawInRect(QPainter &painter, const QRectF &rect) const
{
    FOLVIO_ASSERT(_page.document, return);
    // Rendered at the size the rectangle has on the device, so that neither
    // a zoomed view nor a printer's resolution sees the pixels of a smaller
    // rendering.
    const QSizeF onDevice = painter.deviceTransform().mapRect(rect).size();
    const auto pixels = MVXPDFPage::allowedBitmapPixels(std::round(onDevice.width()), std::round(onDevice.height()));
    if (!pixels)
        return;
    QImage rendered = _page.document->render(_page.index, *pixels);
    if (rendered.isNull()) {
        qCWarning(lcFolvio, "PDF page %d: rendering at %d x %d pixels failed", _page.index, pixels->width(),
                  pixels->height());
        return;
    }
    // QtPdf renders in device RGB, that is sRGB.
    rendered.setColorSpace(QColorSpace::SRgb);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, rendered);
    painter.restore();
}
