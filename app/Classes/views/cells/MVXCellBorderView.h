#pragma once

#include "canvas/MVXCanvasNode.h"
#include "document/model/MVXCellBorderSettings.h"

#include <QPointer>

class MVXCellViewController;
class MVXImageViewDelegate;

// The border of one cell, a sibling of the cell's content view inside the
// cell container view. It lays its frame out around the content view (less
// the overlap, which lets the picture reach under the border) and draws the
// border the settings describe. GUI thread only.
class MVXCellBorderView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXCellBorderView(const QRectF &frame, QGraphicsItem *parent = nullptr);

    // The settings drawn; type 0 until the container hands the cell's.
    // Setting them does not redraw by itself.
    const MVXCellBorderSettings &borderSettings() const { return _borderSettings; }
    void setBorderSettings(const MVXCellBorderSettings &settings) { _borderSettings = settings; }

    // The view whose frame the border surrounds (a sibling; not owned).
    MVXCanvasNode *contentView() const { return _contentView; }
    void setContentView(MVXCanvasNode *view);
    // Lays the frame out around the content view and redraws.
    void contentFrameChanged();

    MVXCellViewController *cellViewController() const { return _cellViewController; }
    void setCellViewController(MVXCellViewController *controller) { _cellViewController = controller; }
    MVXImageViewDelegate *imageViewDelegate() const { return _imageViewDelegate; }
    void setImageViewDelegate(MVXImageViewDelegate *delegate) { _imageViewDelegate = delegate; }

    // A border whose colour has no alpha at all.
    bool hasTransparentBorder() const;

private:
    MVXCellBorderSettings _borderSettings;
    QPointer<MVXCanvasNode> _contentView;
    MVXCellViewController *_cellViewController = nullptr;
    MVXImageViewDelegate *_imageViewDelegate = nullptr;
};
