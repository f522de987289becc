/*
 * Answers what a cell's views ask by forwarding each question to the page's cell delegate, or
 * through it to the canvas for layout rectangles, the selection and its operations; nothing is
 * cached, so an answer holds for the moment of the call.
 */
#include "canvas/cells/MVXCellPage.h"

#include "canvas/cells/MVXCellCanvas.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "editing/MVXCanvasSelection.h"

bool MVXCellPage::shouldShowCellDecorations() const
{
    return _delegate.shouldShowCellDecorations();
}

bool MVXCellPage::shouldShowLayoutRects() const
{
    return _delegate.canvas().shouldShowLayoutRects();
}

QRectF MVXCellPage::frameForRectNonIntegral(const QRectF &rect) const
{
    return _delegate.frameForRectNonIntegral(rect);
}

QRectF MVXCellPage::rectForFrame(const QRectF &frame) const
{
    return _delegate.rectForFrame(frame);
}

QRectF MVXCellPage::constrainingFrame() const
{
    return _delegate.getConstrainingRect();
}

// Counted in the canvas's selection, not kept by the page.
qsizetype MVXCellPage::selectedCellCount() const
{
    return _delegate.canvas().selection().count();
}

MVXSelectionOperations &MVXCellPage::operations()
{
    return _delegate.canvas().operations();
}

void MVXCellPage::translateSelectedCellViewsByDelta(const QSizeF &delta)
{
    _delegate.translateSelectedCellContainerViewsByDelta(delta);
}
