#pragma once

#include "views/cells/MVXCellGestureHost.h"

#include <QPointer>

#include <functional>

class MVXCell;
class MVXCellCanvas;
class MVXCellContainerView;
class MVXCellViewController;
class MVXDocument;
namespace platform {
class NotificationCenter;
}

// What the mouse gestures on one cell ask of the canvas's side: the handle
// the mouse went down on, the moving state the canvas hears of, a single
// moving cell snapped by the canvas's alignment, the drag of the selected
// cells out of their place and the copy an Option-drag leaves behind. The
// inputs are given at construction; owned by the cell's controller. GUI
// thread only.
class MVXCellGestures final : public MVXCellGestureHost
{
public:
    struct Inputs
    {
        // The cell's controller as the canvas, the drag and the moving
        // notifications know the cell: only named to them.
        MVXCellViewController *cellOnCanvas = nullptr;
        // The canvas the cell's page is on; outlives the gestures.
        MVXCellCanvas *canvas = nullptr;
        platform::NotificationCenter *center = nullptr;
        // May go first (nothing is copied then).
        MVXCell *cell = nullptr;
        MVXDocument *document = nullptr;
        MVXCellContainerView *container = nullptr;
        // The page's layout places the cell freely.
        std::function<bool()> transformable;
        // The user resized the cell (its size label shows).
        std::function<void()> resizedByUser;
    };

    explicit MVXCellGestures(Inputs inputs);
    MVXCellGestures(const MVXCellGestures &) = delete;
    MVXCellGestures &operator=(const MVXCellGestures &) = delete;

    bool moving() const { return _moving; }

    qint32 activeDecorationHandle() const override { return _activeDecorationHandle; }
    void setActiveDecorationHandle(qint32 handle) override { _activeDecorationHandle = handle; }
    // Observers of the moving notifications still read the old state.
    void setMoving(bool moving) override;
    void startMoving() override;
    void stopMoving() override;
    QRectF movingToWithAlignment(const QRectF &rect, bool alignment) override;
    QRectF resizingToWithAlignmentResizePositionDoProportional(const QRectF &rect, bool alignment, qint32 position,
                                                               bool proportional) override;
    // The gesture ends and the selected cells are dragged onto another cell,
    // another page or off the pages; the batch of edits closes when that
    // drag ends.
    void startDraggingWithMouseLocation(const QPointF &point) override;
    // Only where the page places cells freely; the dragged cell stays on top of its copy.
    void makeCopyOfCell() override;
    void cellResizedByUser() override;

private:
    Inputs _inputs;
    QPointer<MVXCell> _cell;
    QPointer<MVXDocument> _document;
    QPointer<MVXCellContainerView> _container;
    bool _moving = false;
    qint32 _activeDecorationHandle = -1;
};
