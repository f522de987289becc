/*
 * Carries out the picture operations by reading and changing the image view controller and the
 * container view. Setting the content rectangle is the long path: the rectangle is applied, in a
 * free layout the cell's view is shortened to the picture's bounding box, and the picture is then
 * made to cover its cell. A move by a delta goes through the translation instead, which takes
 * neither of the last two steps.
 */
#include "canvas/cells/MVXCellPicture.h"

#include "canvas/cells/MVXImageViewController.h"
#include "document/model/MVXCell.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellContainerView.h"

#include <cmath>

MVXCellPicture::MVXCellPicture(Inputs inputs)
    : _cell(inputs.cell),
      _container(inputs.container),
      _picture(inputs.picture),
      _transformable(std::move(inputs.transformable))
{
}

double MVXCellPicture::cellRotation() const
{
    return _container ? _container->frameCenterRotation() : 0.0;
}

QRectF MVXCellPicture::getContentRect() const
{
    return _picture ? _picture->contentRect() : QRectF();
}

void MVXCellPicture::setContentRect(const QRectF &rect)
{
    if (!_picture)
        return;
    placeContent(rect);
    // The picture covers its cell as it does whenever it is shown anew (the
    // document opened again, an undo): what the edit stores is what the
    // canvas and the print show from then on, not a size or gap they take back.
    _picture->coverContainerNow();
}

// Needs a picture: the caller has tested for it.
void MVXCellPicture::placeContent(const QRectF &rect)
{
    _picture->setContentRect(rect);
    if (!_transformable())
        return;
    // In a free layout the cell never reaches past the picture's right or bottom edge.
    const QRectF b = _picture->contentBoundingBox();
    // Measured from the model's frame, so view changes not yet written do not count here.
    QRectF c = _cell ? _cell->frame() : QRectF();
    _picture->setIgnoreContainerChanges(true);
    QRectF k = _picture->contentRect();
    bool shortened = false;
    // A bounding box at x 10 and 200 wide ends at 210: a cell 300 wide is cut to 210, one 180 wide
    // keeps its width.
    if (c.width() > b.x() + b.width()) {
        c.setWidth(b.x() + b.width());
        shortened = true;
    }
    if (c.height() > b.y() + b.height()) {
        c.setHeight(b.y() + b.height());
        shortened = true;
    }
    if (shortened) {
        if (_container)
            _container->setContentFrame(c);
        // A box at y 10 and 200 high leaves a cell cut to 210, which is high enough, so the
        // picture's top goes to 0. A box at y -10 leaves 190, less than 200, and the offset stays.
        if (c.height() >= b.height())
            k.moveTop(0);
        if (c.width() >= b.width())
            k.moveLeft(0);
        _picture->setContentRect(k);
    }
    _picture->setIgnoreContainerChanges(false);
}

double MVXCellPicture::getContentRotation() const
{
    return _picture ? _picture->rotation() : 0.0;
}

void MVXCellPicture::setContentRotation(double degrees)
{
    if (_picture)
        _picture->setRotation(degrees);
}

double MVXCellPicture::getContentScale() const
{
    return _picture ? _picture->scale() : 0.0;
}

void MVXCellPicture::setContentScale(double scale)
{
    if (_picture)
        _picture->setScale(scale);
}

QPointF MVXCellPicture::getContentTranslation() const
{
    return getContentRect().topLeft();
}

void MVXCellPicture::setContentTranslation(const QPointF &translation)
{
    if (!_picture)
        return;
    QRectF r = _picture->contentRect();
    r.moveTopLeft(translation);
    _picture->setContentRect(r);
}

// The delta is turned by the sum of both angles, and its height counts against y. With 90 degrees
// in all, a delta of (10, 0) gives dx 0 and dy 10, so y drops by 10; with 0 degrees, (10, 5) adds
// 10 to x and takes 5 from y.
void MVXCellPicture::moveContentTranslationByDelta(const QSizeF &delta)
{
    QPointF t = getContentTranslation();
    const double a = MVXRectTools::degreesToRadians(cellRotation() + getContentRotation());
    const double dx = std::cos(a) * delta.width() - std::sin(a) * delta.height();
    const double dy = std::sin(a) * delta.width() + std::cos(a) * delta.height();
    t.rx() += dx;
    t.ry() -= dy;
    setContentTranslation(t);
}

bool MVXCellPicture::getContentIsFlippedHorz() const
{
    return _picture && _picture->drawing().flipHorizontally();
}

void MVXCellPicture::setContentIsFlippedHorz(bool flipped)
{
    if (_picture)
        _picture->drawing().setFlipHorizontally(flipped);
}

bool MVXCellPicture::getContentIsFlippedVert() const
{
    return _picture && _picture->drawing().flipVertically();
}

void MVXCellPicture::setContentIsFlippedVert(bool flipped)
{
    if (_picture)
        _picture->drawing().setFlipVertically(flipped);
}

void MVXCellPicture::setForceColorCorrection(bool force)
{
    if (_picture)
        _picture->drawing().setForceColorCorrection(force);
}

void MVXCellPicture::cropOrRotateToFitChanged()
{
    if (_picture)
        _picture->cropOrRotateToFitChanged();
}

qint32 MVXCellPicture::getCellMovementType() const
{
    return _container ? _container->movementType() : MVXCellMovementNone;
}

void MVXCellPicture::setCellMovementType(qint32 type)
{
    if (!_container)
        return;
    _container->setMovementType(type);
    _container->setNeedsDisplay();
}
