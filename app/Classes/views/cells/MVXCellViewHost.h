#pragma once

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
// its selection, its moves and resizes with snapping, and the page
// (MVXCellPageHost). The canvas's cell controller answers; the
// views never see it. A view holds its host without owning it and is told
// when it goes. Lengths are page points unless a name says frame (the page
// view's coordinates); angles are degrees. GUI thread only.
class MVXCellViewHost : public QObject
{
public:
    // --- The page the cell is on; lives as long as the host.
    virtual MVXCellPageHost &page() const = 0;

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

    // --- Selection and mouse gestures
    virtual bool isSelected() const = 0;
    virtual void setSelectedWasClicked(bool selected, bool clicked) = 0;
    virtual void selectWithShiftKeyPressedAndCmdKeyPressed(bool shift, bool command) = 0;
    // The decoration handle the mouse went down on (MVXCellHandle…).
    virtual qint32 activeDecorationHandle() const = 0;
    virtual void setActiveDecorationHandle(qint32 handle) = 0;
    virtual void setMoving(bool moving) = 0;
    // A single cell starts or stops a move with alignment snapping.
    virtual void startMoving() = 0;
    virtual void stopMoving() = 0;
    // The proposed rectangle (view coordinates) snapped to alignment lines
    // when `alignment` is on.
    virtual QRectF movingToWithAlignment(const QRectF &rect, bool alignment) = 0;
    virtual QRectF resizingToWithAlignmentResizePositionDoProportional(const QRectF &rect, bool alignment,
                                                                       qint32 position, bool proportional) = 0;
    // The selected cells leave by drag and drop (`point` in the container's coordinates).
    virtual void startDraggingWithMouseLocation(const QPointF &point) = 0;
    // Option-drag: the cell is copied and the copy stays behind.
    virtual void makeCopyOfCell() = 0;
    // The user has just resized the cell: its size label shows for a while.
    virtual void cellResizedByUser() = 0;
    // The cell's context menu at `screenPosition`.
    virtual void presentContextMenu(const QPoint &screenPosition) = 0;

protected:
    using QObject::QObject;
};
