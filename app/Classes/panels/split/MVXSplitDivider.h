#pragma once

#include <QSplitterHandle>

class MVXSplitView;

// The divider between two subviews of a split view: drawn in the split view's
// divider colour (the style's handle when it has none), kept within the split
// view's limits while it is dragged, and collapsing the end subview beside it
// on a double click where the split view allows it. GUI thread only.
class MVXSplitDivider final : public QSplitterHandle
{
public:
    // `splitView` owns the divider.
    MVXSplitDivider(Qt::Orientation orientation, MVXSplitView *splitView);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Divider i sits before subview i + 1.
    int dividerIndex() const;
    double along(const QPoint &point) const;

    MVXSplitView *_splitView;
    double _grabOffset = 0.0;
};
