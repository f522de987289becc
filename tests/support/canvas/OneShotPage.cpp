/*
 * Renders the printable part of a page into one image through the print view, and maps a page
 * point to its pixel in that image. Both functions trim the top margin alike, so the area must
 * change in both together.
 */
#include "OneShotPage.h"

#include "canvas/MVXPageViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "views/MVXPageView.h"
#include "window/printing/MVXPagePrintView.h"

#include <algorithm>

QImage oneShotPage(MVXPageViewController &page, double dpi, MVXDocument *document, const QByteArray &outputProfile)
{
    MVXPagePrintView view(page, document, outputProfile);
    view.prepareView();
    const QRectF bounds = view.bounds();
    const MVXEdgeInsets insets = view.contentInsets();
    const double top = bounds.top() + std::max(0.0, insets.top);
    // Negative insets count as zero: bounds from 0 to 842 with insets 20 and -5 give 20 to 842.
    const double bottom = bounds.bottom() - std::max(0.0, insets.bottom);
    MVXRenderContext print;
    print.target = MVXRenderTarget::Print;
    const QImage image = MVXSubtreeRenderer::renderImage(
        *page.pageView(), QRectF(insets.left, top, bounds.width() - insets.left - insets.right, bottom - top), dpi,
        print, QImage::Format_RGBA8888_Premultiplied, Qt::white);
    view.restoreView();
    return image.convertToFormat(QImage::Format_RGB32);
}

QPoint printedPixel(MVXPageViewController &page, QPointF point, double dpi)
{
    const QPointF inView = page.cells().frameForRectNonIntegral(QRectF(point, QSizeF(0, 0))).topLeft();
    const MVXEdgeInsets insets = page.pageView()->contentInsets();
    const double top = page.pageView()->bounds().top() + std::max(0.0, insets.top);
    // At 144 dpi the scale is 2, so a point 10 right of the left inset lands in column 20.
    const double scale = dpi / 72.0;
    return QPoint(int((inView.x() - insets.left) * scale), int((inView.y() - top) * scale));
}
