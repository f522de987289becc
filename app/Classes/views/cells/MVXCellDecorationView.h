#pragma once

#include "scene/MVXCanvasNode.h"

#include <QColor>
#include <QList>
#include <QPointer>

class MVXCellViewHost;
class QCursor;

// Resize handles of a cell, clockwise from the top-left corner.
enum MVXCellHandle : qint32 {
    MVXCellHandleNone = -1,
    MVXCellHandleTopLeft = 0,
    MVXCellHandleTop = 1,
    MVXCellHandleTopRight = 2,
    MVXCellHandleRight = 3,
    MVXCellHandleBottomRight = 4,
    MVXCellHandleBottom = 5,
    MVXCellHandleBottomLeft = 6,
    MVXCellHandleLeft = 7,
};

// Where cells dragged onto a cell go: before it, after it, or in its place.
enum MVXCellDropPosition : qint32 {
    MVXCellDropPositionLeft = 0,
    MVXCellDropPositionRight = 1,
    MVXCellDropPositionCenter = 2,
};

// The transparent overlay on top of a cell container view: the selection
// frame, the resize handles, the caution icon of an image without a colour
// profile and the mark of where dragged cells would go. It picks the
// handle under a press, selects the cell on a click and hands the press on
// to its container, which runs the gesture.
//
// Its frame is the visible cell (the content view's frame less a gallery
// wrap's overlap and, for the wrap whose picture covers the sides, its frame
// width) grown by 5 points: the handles are centred on the corners and edge
// midpoints of the inner rectangle and stand half in that margin. It changes
// no model object. GUI thread only.
class MVXCellDecorationView : public MVXCanvasNode
{
    Q_OBJECT

public:
    // Side of a handle square, points.
    static constexpr double cellHandleSize = 8.0;
    // Room around the visible cell for the handles, points.
    static constexpr double margin = 5.0;
    // Side of the caution icon in the top-left corner, points.
    static constexpr double cautionIconSize = 24.0;

    static QColor itemDecorationColor();           // frame and handles of a selected cell
    static QColor lightItemDecorationColor();      // frame of another cell while layout rectangles show
    static QColor dragItemDecorationColor();       // frame while a drop is under way
    static QColor dragPositioningDecorationColor(); // the drop-position mark

    explicit MVXCellDecorationView(const QRectF &frame, QGraphicsItem *parent = nullptr);

    // Not owned.
    MVXCellViewHost *host() const { return _host; }
    void setHost(MVXCellViewHost *host) { _host = host; }
    // The sibling whose frame the decoration follows (not owned).
    MVXCanvasNode *contentView() const { return _contentView; }
    void setContentView(MVXCanvasNode *view);
    // Lays the frame out around the content view.
    void contentFrameChanged();

    // --- Handles, in the view's own coordinates
    struct Handle
    {
        qint32 handle;
        QRectF rect;
    };
    // The handles a cell has now: none unless it is selected and its picture
    // does not move; four corners in cell mode, all eight otherwise.
    QList<Handle> handles() const;
    // The anchor of `handle` on the inner rectangle, moved `indent` inwards;
    // the zero point for a code outside 0...7.
    QPointF centerPointForHandleTypeIndent(qint32 handle, double indent) const;
    // The square of `handle`; the zero rectangle when the cell has no such handle.
    QRectF rectForHandle(qint32 handle) const;
    // The first handle whose square holds `point` (left and bottom edges
    // inside, right and top outside); MVXCellHandleNone when none does.
    qint32 handleAtPoint(const QPointF &point) const;
    // The selection frame: the inner rectangle on whole points, one point larger.
    QRectF frameRect() const;

    // --- Cursors
    // The resize cursor of `handle`, turned with the cell's rotation to the nearest 45 degrees.
    const QCursor &cursorForHandle(qint32 handle) const;
    // The cursor over `point`: a handle's, else moving the cell or its picture.
    const QCursor &cursorAtPoint(const QPointF &point) const;

    // --- Drops of cells onto this cell
    bool dragInProgress() const { return _dragInProgress; }
    void setDragInProgress(bool inProgress);
    bool drawDragPosition() const { return _drawDragPosition; }
    void setDrawDragPosition(bool draw);
    qint32 currentDropPosition() const { return _currentDropPosition; }
    void setCurrentDropPosition(qint32 position);
    // Where `itemCount` dragged cells at `x` (view coordinates) over a cell
    // `width` wide go: thirds for one cell, halves for several.
    static qint32 dropPositionForX(double x, double width, qsizetype itemCount);

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QRectF innerRect() const;
    qint32 movementType() const;
    bool isSelected() const;
    void drawDropPosition(QPainter &painter, const QRectF &frame) const;

    MVXCellViewHost *_host = nullptr;
    QPointer<MVXCanvasNode> _contentView;
    bool _dragInProgress = false;
    bool _drawDragPosition = false;
    qint32 _currentDropPosition = MVXCellDropPositionLeft;
};
