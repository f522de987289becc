#pragma once

#include "panels/split/MVXSplitAnimations.h"
#include "panels/split/MVXSplitAutosave.h"

#include <QColor>
#include <QList>
#include <QSplitter>
#include <QString>

#include <functional>

class MVXSplitViewDelegate;

// A splitter whose first and/or last subview collapses and expands, animated
// over 0.25 s or at once, and reopens at the length it had when it closed.
// The length a closing subview frees (or an opening one takes) goes to the
// subviews that cannot collapse, in proportion to their lengths, or to the
// closing subview's neighbour alone (hasFixedAdjacentSubview, or when no
// subview stays). Collapsible ends keep their length when the split view is
// resized; their dividers move only within the ends' length limits.
//
// With two subviews and both ends collapsible it is a three-state split view:
// 1 shows only the first subview, 2 only the last, 3 both (the subview of the
// collapsible-end setter called last collapses by itself when the other
// opens fully). Changes of collapse and of three-state, and readiness, are
// reported to the controller (MVXSplitViewDelegate). Refused requests only
// log "<split view> (<autosave name>): " and why.
//
// "Length" is a width for a horizontal splitter (subviews side by side) and a
// height otherwise. Subview 1 is the first subview, 2 the last. With an
// autosave name (autosave()) the subviews' frames are kept in the user
// defaults, and their lengths are restored from there when the split view
// first lays out. GUI thread only.
class MVXSplitView : public QSplitter
{
    Q_OBJECT

public:
    static constexpr double kAnimationSeconds = 0.25;

    explicit MVXSplitView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~MVXSplitView() override;

    // Finishes set-up once every subview has been added: takes the subviews
    // and the orientation, and arranges that the first layout reports both
    // collapsible ends and readiness.
    void finishSetUp();

    bool hasCollapsableFirstSubview() const { return _hasCollapsableFirstSubview; }
    bool hasCollapsableLastSubview() const { return _hasCollapsableLastSubview; }
    // Set the flag; when no subview that cannot collapse remains, the split
    // view becomes three-state with this end as the auto-collapsing one.
    void setHasCollapsableFirstSubview(bool collapsable);
    void setHasCollapsableLastSubview(bool collapsable);
    // Subviews minus collapsible ends, never below 0; 0 means three-state.
    int nonCollapsableSubviewsCount() const { return _nonCollapsableSubviewsCount; }
    bool isThreeStateSplitViewWithCollapsingFirstSubview() const { return _threeStateCollapsingFirst; }
    bool isThreeStateSplitViewWithCollapsingLastSubview() const { return _threeStateCollapsingLast; }

    // Collapses or expands subview `which` (1 or 2), over kAnimationSeconds
    // when `animated`. Ignored while an animated change runs; refused (with a
    // log) before the first layout and on a three-state split view.
    void setSubviewIsCollapsedWithAnimation(int which, bool collapsed, bool animated);
    // Changes a three-state split view to `state` (1 to 3). Ignored while an
    // animated change runs, for the current state and outside 1 to 3;
    // refused (with a log) before the three-state is known and on a regular
    // split view. From an undefined state (both collapsed) it logs and opens
    // without animation.
    void setThreeStateWithAnimation(int state, bool animated);

    bool firstSubviewIsCollapsed() const;
    bool lastSubviewIsCollapsed() const;
    // The last three-state reported: 1 to 3, -1 undefined, 0 not yet known.
    int threeState() const { return _threeState; }
    bool threeStateIsFirstSplitSubview() const { return _threeState == 1; }
    bool threeStateIsLastSplitSubview() const { return _threeState == 2; }
    bool threeStateIsBothSplitSubviews() const { return _threeState == 3; }
    // Readiness has been announced.
    bool splitViewDidLoad() const { return _splitViewDidLoad; }
    // Number of animated changes running.
    int isAnimating() const { return _isAnimating; }

    double firstSubviewMinLength() const { return _firstSubviewMinLength; }
    void setFirstSubviewMinLength(double length) { _firstSubviewMinLength = length; }
    double firstSubviewMaxLength() const { return _firstSubviewMaxLength; }
    void setFirstSubviewMaxLength(double length) { _firstSubviewMaxLength = length; }
    double lastSubviewMinLength() const { return _lastSubviewMinLength; }
    void setLastSubviewMinLength(double length) { _lastSubviewMinLength = length; }
    double lastSubviewMaxLength() const { return _lastSubviewMaxLength; }
    void setLastSubviewMaxLength(double length) { _lastSubviewMaxLength = length; }
    bool hasFixedAdjacentSubview() const { return _hasFixedAdjacentSubview; }
    void setHasFixedAdjacentSubview(bool fixed) { _hasFixedAdjacentSubview = fixed; }
    QColor dividerColor() const { return _dividerColor; }
    void setDividerColor(const QColor &color);

    // Told of every change; not owned (nullptr: none).
    MVXSplitViewDelegate *controller() const { return _controller; }
    void setController(MVXSplitViewDelegate *controller) { _controller = controller; }

    // Where and under which name the subviews' frames are kept.
    MVXSplitAutosave &autosave() { return _autosave; }
    const MVXSplitAutosave &autosave() const { return _autosave; }

    // The split view's length and its divider thickness.
    double length() const;
    double dividerThickness() const { return handleWidth(); }
    // Length of subview `index`: while collapsed, the length it reopens at.
    double subviewLength(int index) const;

    // Where divider `dividerIndex` (0 after the first subview) may go, given
    // a proposed coordinate along the split direction.
    double constrainMaxCoordinate(double proposed, int dividerIndex) const;
    double constrainMinCoordinate(double proposed, int dividerIndex) const;
    bool canCollapseSubview(const QWidget *subview) const;
    bool shouldCollapseSubviewForDoubleClickOnDivider(const QWidget *subview, int dividerIndex) const;
    // Collapsible ends keep their length when the split view is resized.
    bool shouldAdjustSizeOfSubview(const QWidget *subview) const;

    // The animated changes running (finishAll() runs them to their ends; a
    // change's last step follows once control is back in the event loop).
    MVXSplitAnimations &animations() { return _animations; }

signals:
    // The subviews' lengths or collapsed states changed (a drag, a resize,
    // a collapse or expansion, each animation step).
    void subviewsResized();

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using Lengths = QList<double>;

    // Collapses or expands `which` over `seconds` (0: at once); `done` runs
    // after the change and not at all when the request is refused.
    void setSubviewCollapsed(int which, bool collapsed, double seconds, std::function<void()> done);
    // Spreads `delta` over the subviews that cannot collapse in `lengths`
    // (the neighbour of `which` takes it all when they have no length).
    void spreadOverNonCollapsableSubviews(Lengths &lengths, double delta, int which) const;
    void applyLengths(const Lengths &lengths);
    Lengths currentLengths() const;
    void setIsAnimating(bool animating);
    int computedThreeState() const;
    void changeThreeStateThroughBoth(int from, int to, bool animated);
    void didResizeSubviews();
    void shoutReady();
    void saveFrames();
    void updateStretchFactors();
    QString describe() const;
    bool isCollapsed(int index) const;
    int subviewIndex(int which) const { return which == 1 ? 0 : count() - 1; }

    bool _hasCollapsableFirstSubview = false;
    bool _hasCollapsableLastSubview = false;
    int _nonCollapsableSubviewsCount = 0;
    bool _threeStateCollapsingFirst = false;
    bool _threeStateCollapsingLast = false;
    bool _wasFirstSubviewCollapsed = false;
    bool _wasLastSubviewCollapsed = false;
    int _isAnimating = 0;
    int _targetThreeState = 0;
    int _threeState = 0;
    bool _setUpFinished = false;
    bool _subviewsAreInitialized = false;
    bool _splitViewDidLoad = false;
    double _firstSubviewMinLength = 0.0;
    double _firstSubviewMaxLength = 0.0;
    double _lastSubviewMinLength = 0.0;
    double _lastSubviewMaxLength = 0.0;
    bool _hasFixedAdjacentSubview = false;
    QColor _dividerColor;
    MVXSplitViewDelegate *_controller = nullptr;
    // The length each collapsed subview reopens at, by index.
    QList<double> _hiddenLengths;
    MVXSplitAutosave _autosave{*this};
    MVXSplitAnimations _animations{this};
};
