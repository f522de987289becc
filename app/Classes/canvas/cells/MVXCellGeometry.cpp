/*
 * Works out and applies the rectangle, rotation and size of one cell. The cell's rectangle is read
 * from the model, its frame and rotation from the container view, and changes go to the container.
 * Most requests are first fitted, with the rotation taken into account, into the constraining
 * rectangle, which callbacks supply in the cell's coordinates. Only centring writes the model
 * itself; after the other changes that is left to the caller.
 */
#include "canvas/cells/MVXCellGeometry.h"

#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellContainerView.h"

#include <algorithm>
#include <cmath>

namespace {

// A requested side: above the minimum as asked, up to it the minimum, 0 or
// less the current side.
double requestedSide(double requested, double current)
{
    // NaN fails both comparisons and so keeps the current side as well.
    if (requested > MVXCellContainerView::minimumSide)
        return requested;
    if (requested > 0)
        return MVXCellContainerView::minimumSide;
    return current;
}

} // namespace

// The callbacks are called without a test, so each must be set. The picture must be set too:
// scaling asks it for its scale even when there is no picture view.
MVXCellGeometry::MVXCellGeometry(Inputs inputs)
    : _cell(inputs.cell),
      _document(inputs.document),
      _container(inputs.container),
      _pictureView(inputs.pictureView),
      _picture(inputs.picture),
      _rectForFrame(std::move(inputs.rectForFrame)),
      _constrainingFrame(std::move(inputs.constrainingFrame)),
      _transformable(std::move(inputs.transformable)),
      _writeCell(std::move(inputs.writeCell))
{
}

// Reads the model, whereas setCellRect() writes to the container; a new rectangle shows here once
// it has reached the cell.
QRectF MVXCellGeometry::cellRect() const
{
    return _cell ? _cell->frame() : QRectF();
}

QRectF MVXCellGeometry::cellFrame() const
{
    return _container ? _container->contentFrame() : QRectF();
}

double MVXCellGeometry::cellRotation() const
{
    return _container ? _container->frameCenterRotation() : 0.0;
}

// The height can be infinite, on roll paper, so callers must not calculate with it unchecked.
QRectF MVXCellGeometry::constrainingRect() const
{
    return _rectForFrame(_constrainingFrame());
}

void MVXCellGeometry::setCellRect(const QRectF &rect)
{
    if (_container)
        _container->setContentFrame(rect);
}

void MVXCellGeometry::setCellRotation(double degrees)
{
    if (_container)
        _container->setRotation(degrees);
}

void MVXCellGeometry::resizeCellByDeltaProportionalPosition(const QSizeF &delta, bool proportional, qint32 position)
{
    if (!_container)
        return;
    QSizeF d = delta;
    if (_pictureView) {
        const qint32 movement = _picture->getCellMovementType();
        _pictureView->setCellMovementType(movement);
        _pictureView->setResizePosition(position);
        if (movement == MVXCellMovementCrop) {
            // The cropped cell stays on the picture.
            const QRectF f = cellFrame();
            QRectF b = _pictureView->contentBoundingBox();
            const double overlap = _container->borderSettings().borderOverlap();
            const bool galleryWrap = _cell && _cell->borderSettings().isGalleryWrap();
            if (galleryWrap && overlap > 0)
                b = QRectF(b.x(), b.y(), b.width() - 2 * overlap, b.height() - 2 * overlap);
            // The picture's box is relative to the cell. With x = -20 and a width of 200 it ends
            // at 180, so a cell 150 wide that is to grow by 50 gets 30.
            if ((position & MVXResizeRight) && f.width() + d.width() > b.x() + b.width())
                d.setWidth(b.x() + b.width() - f.width());
            if ((position & MVXResizeBottom) && f.height() + d.height() > b.y() + b.height())
                d.setHeight(b.y() + b.height() - f.height());
            // To the left there is as much room as the picture sticks out: with x = -20, a growth
            // of 50 becomes 20. The position is a set of bits, so a corner handle is limited in
            // width and in height.
            if ((position & MVXResizeLeft) && b.x() + d.width() > 0)
                d.setWidth(-b.x());
            if ((position & MVXResizeTop) && b.y() + d.height() > 0)
                d.setHeight(-b.y());
        }
    }
    _container->resizeWithDeltaAndPosition(d, position, proportional);
}

void MVXCellGeometry::resizeCellAndContentToScale(double scale)
{
    const double current = _picture->getContentScale();
    // Written as a negation so that NaN is turned away along with 0 and negative values, before
    // the division below.
    if (!(current > 0) || !std::isfinite(scale))
        return;
    const QRectF c = constrainingRect();
    const QRectF f = cellFrame();
    if (!(f.width() > 0 && f.height() > 0))
        return;
    // The cell grows by the same factor as its content. From scale 0.5 to 1.0, a frame of 100 x 50
    // asks for 200 x 100; where 150 is the widest allowed, it becomes 150 x 75.
    const double k = scale / current;
    double width = f.width() * k;
    double height = f.height() * k;
    // A turned cell lies with its height along the page's width, so the limits change places. In
    // both branches the second limit can only shrink the size further in proportion, so the first
    // one still holds.
    if (MVXRectTools::degreesCountAsTurned(std::fmod(cellRotation(), 360.0))) {
        if (height > c.width()) {
            height = c.width();
            width = f.width() / f.height() * c.width();
        }
        if (width > c.height()) {
            width = c.height();
            height = f.height() / f.width() * c.height();
        }
    } else {
        if (width > c.width()) {
            width = c.width();
            height = f.height() / f.width() * c.width();
        }
        if (height > c.height()) {
            height = c.height();
            width = f.width() / f.height() * c.height();
        }
    }
    resizeCellByDeltaProportionalPosition(QSizeF(width - f.width(), height - f.height()), true, MVXResizeCenter);
}

void MVXCellGeometry::resizeCell(const QSizeF &size)
{
    QRectF r = cellRect();
    r.setSize(QSizeF(requestedSide(size.width(), r.width()), requestedSide(size.height(), r.height())));
    const QRectF c = constrainingRect();
    const double degrees = cellRotation();
    // The size is fitted before the position, as a rectangle that is too large could not be moved
    // inside. Width and height are limited without keeping their proportion.
    r.setSize(MVXRectTools::fitSizeRotatedByDegreesIntoRectDoProportional(r.size(), degrees, c, false));
    setCellRect(MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(r, degrees, c));
}

void MVXCellGeometry::resizeCellByDeltaScale(const QSizeF &delta, double factor)
{
    QRectF r = cellRect();
    // Never below the minimum: a cell of no width would divide by zero later
    // (aspect ratio, sibling factor, fit scale).
    r.setWidth(std::max(MVXCellContainerView::minimumSide, r.width() + delta.width() * factor));
    r.setHeight(std::max(MVXCellContainerView::minimumSide, r.height() + delta.height() * factor));
    const QRectF c = constrainingRect();
    const double degrees = cellRotation();
    r.setSize(MVXRectTools::fitSizeRotatedByDegreesIntoRectDoProportional(r.size(), degrees, c, false));
    setCellRect(MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(r, degrees, c));
}

void MVXCellGeometry::resizeCellToPredefinedSize(int tag)
{
    const QRectF old = cellRect();
    const QRectF c = constrainingRect();
    const MVXImageContent *content = _cell ? _cell->imageContent() : nullptr;
    const MVXImage *img = content ? content->image() : nullptr;
    const QSizeF original = img ? img->originalSizeWithDefaultDPI(360.0) : QSizeF(0, 0);
    const QSizeF size = MVXCellUtils::sizeForTagOriginalSizeInRect(tag, original, c);
    // Half the difference moves the corner so that the centre stays: from a width of 100 to 60,
    // the left edge goes 20 to the right.
    const double dw = old.width() - size.width();
    const double dh = old.height() - size.height();
    const double current = cellRotation();
    double degrees = current;
    QPointF origin;
    if (degrees == 0.0) {
        origin = old.topLeft() + QPointF(dw / 2, dh / 2);
    } else {
        // The corner of a turned cell is turned itself. It is turned back about the centre, moved
        // by the half differences along the cell's own sides, and turned again; adding them
        // directly would shift the centre.
        const QPointF m = MVXRectTools::boundingRectForRectRotatedByDegrees(old, degrees).center();
        QPointF p = MVXRectTools::rotatePointAroundPointByDegrees(old.topLeft(), m, -degrees);
        p += QPointF(dw / 2, dh / 2);
        origin = MVXRectTools::rotatePointAroundPointByDegrees(p, m, degrees);
    }
    const bool turned = MVXRectTools::degreesCountAsTurned(std::fmod(degrees, 360.0));
    // A size that does not fit the way the cell lies turns it the other way: 250 x 150 on an area
    // of 200 x 300 is too wide upright and goes to 90 degrees.
    if (turned && (size.height() > c.width() || size.width() > c.height()))
        degrees = 0.0;
    else if (!turned && (size.height() > c.height() || size.width() > c.width()))
        degrees = 90.0;
    if (degrees != current)
        setCellRotation(degrees);
    setCellRect(MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(QRectF(origin, size), degrees, c));
    // Comes last, so that the picture is fitted to the new rectangle and not to the old one.
    if (_pictureView)
        _pictureView->resetContentToFit();
}

void MVXCellGeometry::translateCellByDeltaWithinRect(const QSizeF &delta, const QRectF &constrainingRect)
{
    if (!_transformable() || !_container)
        return;
    const QRectF old = _rectForFrame(_container->containerFrame());
    const QRectF moved = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(
        old.translated(delta.width(), delta.height()), cellRotation(), constrainingRect);
    // Only the distance left after fitting is applied: a move by 30 with room for 10 moves the
    // cell by 10. The fitted rectangle belongs to the container frame and cannot be set as the
    // content frame.
    _container->moveContentFrameBy(moved.topLeft() - old.topLeft());
}

void MVXCellGeometry::centerOnPage()
{
    // A layout that places its cells keeps them where it put them.
    if (!_transformable() || !_document || !_container)
        return;
    const QSizeF page = _document->pageSize();
    const QRectF c = constrainingRect();
    QRectF r = cellRect();
    const double degrees = cellRotation();
    // What is centred is the box around the turned cell; the cell's own rectangle is derived from
    // it again below.
    QRectF b = MVXRectTools::boundingRectForRectRotatedByDegrees(r, degrees);
    // std::round takes halves away from zero.
    if (_document->printBorderless().value_or(false))
        b.moveLeft(std::round((c.width() - b.width()) / 2));
    else
        b.moveLeft(std::round((page.width() - b.width()) / 2));
    // Roll paper has no height to centre in.
    if (std::isfinite(c.height()))
        b.moveTop(std::round((page.height() - b.height()) / 2));
    r = MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(r, degrees, b);
    setCellRect(r);
    _writeCell();
}

// Compares in reading order. For a cell at (100, 50) of 80 x 40, the point (10, 20) lies above it,
// so the cell comes after; (10, 100) lies below it, so it does not. Level with the cell, its right
// edge at 180 decides: after x = 150, but not after x = 200.
bool MVXCellGeometry::isCellPositionedAfter(const QPointF &point) const
{
    const QRectF r = cellRect();
    if (r.y() > point.y())
        return true;
    if (point.y() > r.y() + r.height())
        return false;
    return r.x() + r.width() > point.x();
}
