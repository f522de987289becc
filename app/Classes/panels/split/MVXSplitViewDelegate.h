#pragma once

class MVXSplitView;

// What a split view reports to its controller, and a controller to its own
// delegate. Every report has an empty default: a receiver overrides those it
// cares about. GUI thread only.
class MVXSplitViewDelegate
{
public:
    virtual ~MVXSplitViewDelegate() = default;

    // The first (`which` 1) or last (`which` 2) subview collapsed (true) or
    // expanded (false).
    virtual void splitViewSplitSubviewDidChangeState(MVXSplitView *splitView, int which, bool collapsed)
    {
        (void)splitView;
        (void)which;
        (void)collapsed;
    }
    // The three-state changed: 1 only the first subview shows, 2 only the
    // last, 3 both.
    virtual void splitViewDidChangeThreeState(MVXSplitView *splitView, int state)
    {
        (void)splitView;
        (void)state;
    }
    // The split view is set up and has laid out its subviews once.
    virtual void splitViewDidLoad(MVXSplitView *splitView) { (void)splitView; }
    // The split view that this delegate is a child object of is being destroyed: the delegate lets
    // go of it here, as it is no longer a split view by the time its children are deleted.
    virtual void splitViewWillBeDestroyed(MVXSplitView *splitView) { (void)splitView; }
};
