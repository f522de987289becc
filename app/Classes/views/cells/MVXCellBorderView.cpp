#include "views/cells/MVXCellBorderView.h"

MVXCellBorderView::MVXCellBorderView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setFrame(frame);
    setAcceptedMouseButtons(Qt::NoButton);
}

void MVXCellBorderView::setContentView(MVXCanvasNode *view)
{
    _contentView = view;
    if (view)
        contentFrameChanged();
}

void MVXCellBorderView::contentFrameChanged()
{
    const QRectF content = _contentView ? _contentView->frame() : QRectF();
    const MVXEdgeInsets insets = _borderSettings.borders();
    const double overlap = _borderSettings.borderOverlap();
    QRectF frame(content.x() - insets.left + overlap, content.y() - insets.top + overlap,
                 content.width() + insets.left + insets.right - 2.0 * overlap,
                 content.height() + insets.top + insets.bottom - 2.0 * overlap);
    // Under a wrap of type 4 the container grew the content view over the
    // sides by the frame width; the border keeps to the wrap's outline.
    if (_borderSettings.borderType() == 4) {
        const double f = _borderSettings.borderFrame();
        frame.adjust(f, f, -f, -f);
    }
    setFrame(frame);
    update();
}

bool MVXCellBorderView::hasTransparentBorder() const
{
    return _borderSettings.borderColor().alpha() == 0;
}
