/*
 * Draws small pictures of a page by first finding one scale that fits the page into a box, then
 * painting in box coordinates. Templates supply their cell rectangles in page points through a
 * callback, and each one is scaled and filled as it arrives. The page and margins stay fixed for
 * the object's life, so the cross needs redrawing only when the box changes.
 */
#include "panels/layouts/MVXLayoutPreviews.h"

#include "layout/kinds/MVXLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

MVXLayoutPreviews::MVXLayoutPreviews(const QSizeF &pageSize, const MVXEdgeInsets &margins)
    : _pageSize(pageSize), _margins(margins)
{
}

bool MVXLayoutPreviews::hasPage() const
{
    return _pageSize.width() > 0 && _pageSize.height() > 0;
}

bool MVXLayoutPreviews::isRollPaper() const
{
    // An infinite height also passes hasPage, since it is greater than 0.
    return std::isinf(_pageSize.height());
}

double MVXLayoutPreviews::adjustImageSize(QSizeF &box) const
{
    if (!hasPage())
        return 1.0;
    const double pageWidth = _pageSize.width();
    // Roll paper has no height of its own: the page takes the box's proportions.
    const double pageHeight = isRollPaper() ? pageWidth / box.width() * box.height() : _pageSize.height();
    // The tighter side decides. A page of 595 × 842 in a box of 70 × 88 gives min(0.1045, 0.1176)
    // = 0.1045, so the box becomes about 62.2 × 88.
    const double scale = std::min(box.height() / pageHeight, box.width() / pageWidth);
    box = QSizeF(pageWidth * scale, pageHeight * scale);
    return scale;
}

QImage MVXLayoutPreviews::whiteImage(const QSizeF &size)
{
    QImage image(QSize(qRound(size.width()), qRound(size.height())), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QImage MVXLayoutPreviews::previewImage(const MVXLayout &layout, const QSizeF &box, bool switchedOn) const
{
    if (!hasPage())
        return {};
    QSizeF picture = box;
    const double scale = adjustImageSize(picture);
    double pageHeight = _pageSize.height();
    // A grid gets a finite height in place of the infinite one. With a width of 350 and a box of
    // 70 × 88 the scale is 0.2, so the page is at least 88 / 0.2 = 440 high; a taller minimum runs
    // past the picture's lower edge and is clipped.
    if (isRollPaper() && layout.isGridLayout())
        pageHeight = std::max(layout.minPageHeight() + _margins.top + _margins.bottom, picture.height() / scale);

    QImage image = whiteImage(picture);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = switchedOn ? Qt::gray : Qt::lightGray;
    layout.enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        QSizeF(_pageSize.width(), pageHeight), _margins,
        [&](quint64 pageIndex, const QRectF &rect, double rotation, quint64, quint64, bool &stop) {
            // Only the first page is shown; templates that repeat their cells
            // page after page end here.
            if (pageIndex != 0) {
                stop = true;
                return;
            }
            const QRectF scaled(rect.topLeft() * scale, rect.size() * scale);
            if (rotation == 0) {
                painter.fillRect(scaled, fill);
                return;
            }
            // Moving the origin first makes the cell turn about its own top left corner; the reset
            // keeps the turn from carrying over to the next cell.
            painter.translate(scaled.topLeft());
            painter.rotate(rotation);
            painter.fillRect(QRectF(QPointF(0, 0), scaled.size()), fill);
            painter.resetTransform();
        });
    return image;
}

QImage MVXLayoutPreviews::unselectableImage(const QSizeF &box) const
{
    if (!hasPage())
        return {};
    if (!_cross.isNull() && _crossBox == box)
        return _cross;
    QSizeF picture = box;
    adjustImageSize(picture);
    QImage image = whiteImage(picture);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::gray, 2));
    const double w = image.width();
    const double h = image.height();
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    // Copying an image that is still being painted on makes a deep copy; ending first lets the
    // cache and the caller share the pixels.
    painter.end();
    _crossBox = box;
    _cross = image;
    return image;
}
