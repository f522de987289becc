#pragma once

#include "panels/split/MVXSplitView.h"
#include "panels/split/MVXSplitViewDelegate.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>

// What a split view or its controller reported, in order.
struct RecordingSplitViewDelegate : MVXSplitViewDelegate
{
    void splitViewSplitSubviewDidChangeState(MVXSplitView *, int which, bool collapsed) override
    {
        collapses.append({which, collapsed});
    }
    void splitViewDidChangeThreeState(MVXSplitView *, int state) override { states.append(state); }
    void splitViewDidLoad(MVXSplitView *) override { ++loads; }

    QList<QPair<int, bool>> collapses;
    QList<int> states;
    int loads = 0;
};

// Runs the split view's animated changes and their last steps to the end.
inline void settle(MVXSplitView &splitView)
{
    for (int round = 0; round < 20 && splitView.isAnimating() > 0; ++round) {
        splitView.animations().finishAll();
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents();
}

// A horizontal split view of plain subviews of the given lengths with
// dividers of `divider` pixels, not yet shown.
inline std::unique_ptr<MVXSplitView> makeSplitView(const QList<int> &lengths, int divider = 1)
{
    auto splitView = std::make_unique<MVXSplitView>(Qt::Horizontal);
    splitView->setHandleWidth(divider);
    int total = 0;
    for (const int length : lengths) {
        auto *subview = new QWidget;
        subview->setMinimumSize(0, 0);
        splitView->addWidget(subview);
        total += length;
    }
    total += divider * int(lengths.size() - 1);
    splitView->resize(total, 300);
    splitView->finishSetUp();
    return splitView;
}

// Shows the split view and lays its subviews out at `lengths`.
inline void showAt(MVXSplitView &splitView, const QList<int> &lengths)
{
    splitView.show();
    splitView.setSizes(lengths);
}

// A split view of `lengths` whose first and last subviews collapse, reporting
// to `controller`, shown and laid out.
inline std::unique_ptr<MVXSplitView> shownWithCollapsibleEnds(const QList<int> &lengths,
                                                              MVXSplitViewDelegate *controller)
{
    auto splitView = makeSplitView(lengths);
    splitView->setController(controller);
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setHasCollapsableLastSubview(true);
    showAt(*splitView, lengths);
    return splitView;
}
