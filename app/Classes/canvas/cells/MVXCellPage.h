#pragma once

#include "views/cells/MVXCellPageHost.h"

class MVXCellViewDelegate;

// The page's side of one cell's host: what the cell's views ask of the page
// the cell is on, answered by the page's cell delegate given at
// construction, which outlives it. Owned by the cell's controller. GUI
// thread only.
class MVXCellPage final : public MVXCellPageHost
{
public:
    explicit MVXCellPage(MVXCellViewDelegate &delegate) : _delegate(delegate) {}
    MVXCellPage(const MVXCellPage &) = delete;
    MVXCellPage &operator=(const MVXCellPage &) = delete;

    bool shouldShowCellDecorations() const override;
    bool shouldShowLayoutRects() const override;
    QRectF frameForRectNonIntegral(const QRectF &rect) const override;
    QRectF rectForFrame(const QRectF &frame) const override;
    QRectF constrainingFrame() const override;
    qsizetype selectedCellCount() const override;
    MVXSelectionOperations &operations() override;
    void translateSelectedCellViewsByDelta(const QSizeF &delta) override;

private:
    MVXCellViewDelegate &_delegate;
};
