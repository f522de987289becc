#pragma once

#include "document/model/MVXCellBorderSettings.h"
#include "scene/MVXCanvasNode.h"
#include "views/cells/MVXCellBorderView.h"
#include "views/cells/MVXCellDecorationView.h"
#include "views/cells/MVXCellView.h"

#include <QPointer>

#include <memory>

class MVXCellMouseGesture;
class MVXCellViewHost;
class MVXImageViewDelegate;

// Edit modes of a cell: what a drag on it changes.
enum MVXCellMovementType : qint32 {
    MVXCellMovementNone = 0,
    MVXCellMovementContent = 1, // the picture inside the cell
    MVXCellMovementCell = 2,    // the cell (four corner handles)
    MVXCellMovementCrop = 3,    // the cell's edges over a still picture (eight handles)
};

// Resize positions, a bit set: the edges that move, or about the centre.
enum MVXResizePosition : qint32 {
    MVXResizeTop = 1,
    MVXResizeRight = 2,
    MVXResizeBottom = 4,
    MVXResizeLeft = 8,
    MVXResizeCenter = 16,
};

// The view of one cell on a page, a child of the page's clip view (whose
// coordinates are the page view's, the frame coordinates here).
//
// It keeps the content frame: the cell's rectangle in page coordinates, whose
// size is the unturned picture area and whose origin is where the cell's own
// top-left corner lies after the rotation. From it, the border insets b and
// the rotation θ it derives its own frame: the content frame grown along the
// rotation by the border and by a margin of 5 points for the resize handles,
// turned about its centre by θ. Children, back to front: the content view
// (the cell's picture area, reaching `borderOverlap` under the border), the
// border view and the decoration view (selection frame and handles).
//
// The container changes no model object: the cell view controller writes its
// content frame back when a batch of cell edits ends. Without a cell view
// controller (before it is set, after it is cleared) the conversions between
// page and frame coordinates are unavailable and frames come out as the zero
// rectangle. GUI thread only.
class MVXCellContainerView : public MVXCanvasNode
{
    Q_OBJECT

public:
    // Room for the resize handles around the bordered cell.
    static constexpr double handleMargin = 5.0;
    // The smallest picture area a resize leaves, points.
    static constexpr double minimumSide = 50.0;

    explicit MVXCellContainerView(const QRectF &contentFrame, QGraphicsItem *parent = nullptr);
    ~MVXCellContainerView() override;

    // Not owned; handed on to the decoration and border views. The host hears
    // of every change of the container's frame before frameChanged() goes out.
    MVXCellViewHost *host() const { return _host; }
    void setHost(MVXCellViewHost *host);

    // The content view; the container owns it (nullptr: none, the old one is deleted).
    MVXCellView *contentView() const { return _contentView; }
    void setContentView(MVXCellView *view);
    MVXCellBorderView *borderView() const { return _borderView; }
    MVXCellDecorationView *decorationView() const { return _decorationView; }
    // The square of a resize handle, in the decoration view's coordinates;
    // the zero rectangle when the cell has no such handle now.
    QRectF rectForHandle(qint32 handle) const;

    MVXImageViewDelegate *imageViewDelegate() const;
    void setImageViewDelegate(MVXImageViewDelegate *delegate);

    // Redraws the container and everything in it.
    void setNeedsDisplay();
    // Sets the tooltip from the host: on a picture that shows the caution
    // icon, the warning that it has no colour profile; else none. Made when a tooltip is about to show, not for
    // every cell of an opened document (which would read every picture's
    // metadata).
    void updateToolTip();

    // --- Geometry
    QRectF contentFrame() const { return _contentFrame; }
    // Stores the content frame (page coordinates) and lays out the container,
    // the content view and the border view from it.
    void setContentFrame(const QRectF &frame);
    void updateFrame(const QRectF &frame) { setContentFrame(frame); }
    // Moves the content frame by `offset`: the container's frame follows,
    // while what it holds keeps its place in it (a drag's or arrow key's
    // move of every selected cell at each event).
    void moveContentFrameBy(const QPointF &offset);
    // The container's frame for the content frame, frame coordinates.
    QRectF internalContainerFrame() const;
    // The content view's frame, the container's own (unturned) coordinates.
    QRectF internalContentFrame() const;
    // `rect` (page coordinates, turned by the rotation) grown by the border, or shrunk by it.
    QRectF borderedFrameForRect(const QRectF &rect) const;
    QRectF unborderedFrameForRect(const QRectF &rect) const;
    // The bordered cell in frame coordinates (the frame less the handle margin).
    QRectF containerFrame() const;
    // The upright box around the turned container, frame coordinates.
    QRectF superviewContainerFrame() const;

    double rotation() const { return _rotation; }
    // Turns the cell about the container's centre; the content frame follows.
    void setRotation(double degrees);

    // Resizes the picture area by `delta` at the edges of `position`
    // (MVXResizePosition bits), keeping at least minimumSide on each side
    // and, with `proportional`, the proportions the frame had when the edit
    // began; the bordered, turned cell stays inside the page's constraining
    // rectangle. The cell under a gesture that resizes it alone snaps to
    // alignment lines.
    void resizeWithDeltaAndPosition(const QSizeF &delta, qint32 position, bool proportional);

    qint32 movementType() const { return _movementType; }
    // Only stores; nothing redraws.
    void setMovementType(qint32 type) { _movementType = type; }

    // Begin and end of a batch of cell edits.
    void prepareEdit() { _frameOnMouseDown = _contentFrame; }
    void unprepareEdit() {}
    QRectF frameOnMouseDown() const { return _frameOnMouseDown; }

    // --- Mouse gestures, pressed through the decoration view (scene positions)
    void mouseDown(const QPointF &scenePos, Qt::KeyboardModifiers modifiers);
    void mouseDragged(const QPointF &scenePos, Qt::KeyboardModifiers modifiers);
    void mouseUp();
    // The gesture under way; nullptr between gestures.
    MVXCellMouseGesture *gesture() const { return _gesture.get(); }

    MVXCellBorderSettings borderSettings() const;
    // Hands the settings to the border view and lays everything out again.
    void setBorderSettings(const MVXCellBorderSettings &settings);

protected:
    // A secondary click shows the cell's context menu.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void frameDidChange() override;

private:
    MVXEdgeInsets borders() const;
    QRectF frameForRectNonIntegral(const QRectF &rect) const;
    QRectF rectForFrame(const QRectF &frame) const;
    QRectF constrainingRect() const;

    MVXCellViewHost *_host = nullptr;
    QPointer<MVXCellView> _contentView;
    QPointer<MVXCellBorderView> _borderView;
    // The border view's widths, kept here: the container's geometry needs
    // them at every move and measurement, when the border view is not
    // otherwise read.
    MVXEdgeInsets _borders;
    QPointer<MVXCellDecorationView> _decorationView;
    std::unique_ptr<MVXCellMouseGesture> _gesture;
    QRectF _frameOnMouseDown;
    QRectF _contentFrame;
    double _rotation = 0.0;
    qint32 _movementType = MVXCellMovementCell;
};
