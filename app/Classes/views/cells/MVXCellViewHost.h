#pragma once

#include "views/cells/MVXCellGestureHost.h"
#include "views/cells/MVXCellPageHost.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class MVXCell;
class MVXImage;

// What the views of one cell (its container, decoration and border views,
// their mouse gestures) and the cell tools over the canvas ask of the cell
// they show and of the page it is on: the cell's picture and editing state,
// its selection, the mouse gestures on it (MVXCellGestureHost) and the page
// (MVXCellPageHost). The canvas's cell controller answers; the
// views never see it. A view holds its host without owning it and is told
// when it goes. Lengths are page points unless a name says frame (the page
// view's coordinates); angles are degrees. GUI thread only.
class MVXCellViewHost : public QObject
{
public:
    // --- The page the cell is on, and the mouse gestures on the cell; both
    // live as long as the host.
    virtual MVXCellPageHost &page() const = 0;
    virtual MVXCellGestureHost &gestures() const = 0;

    // --- The cell
    virtual MVXCell *cell() const = 0;
    virtual MVXImage *image() const = 0;
    virtual bool imageHasColorProfile() const = 0;
    // The page's layout places the cell freely.
    virtual bool transformable() const = 0;
    virtual QRectF cellFrame() const = 0;
    virtual double getCellRotation() const = 0;
    virtual double getContentRotation() const = 0;
    virtual double getContentScale() const = 0;
    // Pixel size of the picture; (0, 0) without one.
    virtual QSizeF getContentOriginalSize() const = 0;
    virtual bool showSizeAsPercentage() const = 0;
    virtual bool hasGalleryWrap() const = 0;
    // What a drag on the cell moves: the cell or its picture (MVXCellMovement…).
    virtual qint32 getCellMovementType() const = 0;
    virtual void setCellMovementType(qint32 type) = 0;
    // The screen shows the picture colour corrected while `force` holds.
    virtual void setForceColorCorrection(bool force) = 0;

    // The container's frame origin, size or rotation changed (not while its
    // frame changes are silenced); the container calls it.
    virtual void containerFrameChanged() = 0;

    // --- Selection
    virtual bool isSelected() const = 0;
    virtual void setSelectedWasClicked(bool selected, bool clicked) = 0;
    virtual void selectWithShiftKeyPressedAndCmdKeyPressed(bool shift, bool command) = 0;
    // The cell's context menu at `screenPosition`.
    virtual void presentContextMenu(const QPoint &screenPosition) = 0;

protected:
    using QObject::QObject;
};
