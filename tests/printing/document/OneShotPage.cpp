/*
 * Renders the printable part of a page into one RGB32 image: the page view is prepared for
 * printing, drawn without its insets, then restored.
 */
#include "OneShotPage.h"

#include "canvas/MVXPageViewController.h"
#include "canvas/MVXSubtreeRenderer.h"
#include "printing/document/MVXPagePrintView.h"
#include "views/MVXPageView.h"

#include <algorithm>

QImage oneShotPage(MVXPageViewController &page, double dpi)
{
    MVXPagePrintView view(page);
    view.prepareView();
    const QRectF bounds = view.bounds();
    const MVXEdgeInsets insets = view.contentInsets();
    // Negative insets count as zero here, so the drawn strip never reaches above or below the
    // view's own bounds.
    const double top = bounds.top() + std::max(0.0, insets.top);
    const double bottom = bounds.bottom() - std::max(0.0, insets.bottom);
    MVXRenderContext print;
    print.target = MVXRenderTarget::Print;
    const QImage image = MVXSubtreeRenderer::renderImage(
        *page.pageView(), QRectF(insets.left, top, bounds.width() - insets.left - insets.right, bottom - top), dpi,
        print, QImage::Format_RGBA8888_Premultiplied, Qt::white);
    view.restoreView();
    return image.convertToFormat(QImage::Format_RGB32);
}
