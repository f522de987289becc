#pragma once

#include "canvas/cells/MVXCellCanvas.h"

#include <functional>

class MVXDocumentViewDelegate;
class MVXPageViewController;

// The canvas as the cells of one page see it: the canvas's answers, with the
// page named where the canvas answers per page, and the page's commands
// given at construction. Owned by the page's cells. GUI thread only.
class MVXPageCanvas final : public MVXCellCanvas
{
public:
    struct Inputs
    {
        // The canvas the page is on. Outlives the page.
        MVXDocumentViewDelegate *canvas = nullptr;
        // The page's controller as the canvas knows it: only named to the
        // canvas, which answers per page.
        MVXPageViewController *pageOnCanvas = nullptr;
        // Pages can be added and deleted here; the page becomes the current one.
        std::function<bool()> canAddOrDeletePage;
        std::function<void()> activatePage;
    };

    explicit MVXPageCanvas(Inputs inputs);
    MVXPageCanvas(const MVXPageCanvas &) = delete;
    MVXPageCanvas &operator=(const MVXPageCanvas &) = delete;

    const MVXCanvasEnvironment &environment() const override;
    bool shouldShowLayoutRects() const override;
    MVXCanvasSelection &selection() override;
    MVXSelectionOperations &operations() override;
    QList<MVXCellViewController *> getAllSelectedCells() const override;
    void cellStartsMoving(MVXCellViewController *controller) override;
    void cellStoppedMoving(MVXCellViewController *controller) override;
    QRectF cellMovedToRectEnableAlignment(MVXCellViewController *controller, const QRectF &rect,
                                          bool enableAlignment) override;
    QRectF cellResizedToRectEnableAlignmentResizePositionDoProportional(MVXCellViewController *controller,
                                                                       const QRectF &rect, bool enableAlignment,
                                                                       qint32 position, bool proportional) override;
    QPointF alignPointFromCell(const QPointF &point, MVXCellViewController *controller) override;
    bool canAddOrDeletePage() const override;
    void activatePage() override;

private:
    Inputs _inputs;
};
