/*
 * Lays out subviews whose first and last may collapse. When _nonCollapsableSubviewsCount is 0 it
 * works in a three-state mode, with one end or both open; otherwise in regular mode. Collapse
 * requests go through setSubviewCollapsed, which sets lengths at once or by animation. These
 * changes, drags and resizes end in didResizeSubviews, which compares the hidden states with the
 * last known ones, tells the controller and saves the frames. finishSetUp must follow the adding
 * of subviews, as layouts before it are ignored. The _isAnimating count holds back new requests
 * and saves while a change runs.
 */
#include "panels/split/MVXSplitView.h"

#include "panels/split/MVXSplitDivider.h"
#include "panels/split/MVXSplitViewDelegate.h"

#include "platform/Log.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lengths in whole pixels; none below 0.
QList<int> whole(const QList<double> &lengths)
{
    QList<int> rounded;
    // Finiteness is checked first, as lround has no defined result for NaN or infinity.
    for (const double length : lengths)
        rounded.append(std::isfinite(length) ? int(std::lround(std::max(length, 0.0))) : 0);
    return rounded;
}

} // namespace

MVXSplitView::MVXSplitView(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    // The handle keeps a dragged divider within its limits as it moves.
    setOpaqueResize(true);
    // Covers drags alone: setSizes does not emit splitterMoved, which is why applyLengths calls
    // didResizeSubviews itself.
    connect(this, &QSplitter::splitterMoved, this, [this] { didResizeSubviews(); });
}

MVXSplitView::~MVXSplitView()
{
    // A controller that is a child of this view is deleted after this part of the view is gone,
    // so it lets go of the view now. A controller owned elsewhere may be gone already: not called.
    for (QObject *child : children()) {
        auto *delegate = dynamic_cast<MVXSplitViewDelegate *>(child);
        if (delegate && delegate == _controller)
            delegate->splitViewWillBeDestroyed(this);
    }
}

void MVXSplitView::finishSetUp()
{
    // Needs the final number of subviews; a hidden length stays 0 until a collapse or a restore
    // fills it in.
    _hiddenLengths = QList<double>(count(), 0.0);
    // The first layout then finds both ends changed and reports them.
    _wasFirstSubviewCollapsed = !firstSubviewIsCollapsed();
    _wasLastSubviewCollapsed = !lastSubviewIsCollapsed();
    _setUpFinished = true;
    shoutReady();
}

void MVXSplitView::setHasCollapsableFirstSubview(bool collapsable)
{
    // Counts the subviews present now, so they have to be added first. Three subviews with both
    // ends collapsable leave 1; two leave 0, which is the three-state mode.
    _hasCollapsableFirstSubview = collapsable;
    _nonCollapsableSubviewsCount =
        std::max(0, int(count()) - int(_hasCollapsableFirstSubview) - int(_hasCollapsableLastSubview));
    // In three-state mode the setter called last decides which end collapses by itself: here the
    // first, in setHasCollapsableLastSubview the last.
    _threeStateCollapsingFirst = _nonCollapsableSubviewsCount == 0;
    _threeStateCollapsingLast = false;
    updateStretchFactors();
}

void MVXSplitView::setHasCollapsableLastSubview(bool collapsable)
{
    _hasCollapsableLastSubview = collapsable;
    _nonCollapsableSubviewsCount =
        std::max(0, int(count()) - int(_hasCollapsableFirstSubview) - int(_hasCollapsableLastSubview));
    _threeStateCollapsingFirst = false;
    _threeStateCollapsingLast = _nonCollapsableSubviewsCount == 0;
    updateStretchFactors();
}

void MVXSplitView::updateStretchFactors()
{
    // A factor of 0 lets an end keep its length while the split view is resized; those with 1 take
    // up the difference.
    for (int index = 0; index < count(); ++index)
        setStretchFactor(index, shouldAdjustSizeOfSubview(widget(index)) ? 1 : 0);
}

void MVXSplitView::setDividerColor(const QColor &color)
{
    _dividerColor = color;
    // Starts at 1 because QSplitter keeps handle 0, before the first subview, hidden.
    for (int index = 1; index < count(); ++index)
        handle(index)->update();
}

QString MVXSplitView::describe() const
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(metaObject()->className()), objectName());
}

bool MVXSplitView::isCollapsed(int index) const
{
    const QWidget *subview = widget(index);
    return subview && subview->isHidden();
}

bool MVXSplitView::firstSubviewIsCollapsed() const
{
    return count() > 0 && isCollapsed(0);
}

bool MVXSplitView::lastSubviewIsCollapsed() const
{
    return count() > 0 && isCollapsed(count() - 1);
}

double MVXSplitView::length() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

double MVXSplitView::subviewLength(int index) const
{
    if (index < 0 || index >= count())
        return 0.0;
    if (isCollapsed(index))
        return index < _hiddenLengths.size() ? _hiddenLengths[index] : 0.0;
    return sizes().value(index);
}

MVXSplitView::Lengths MVXSplitView::currentLengths() const
{
    Lengths lengths;
    for (const int size : sizes())
        lengths.append(size);
    return lengths;
}

void MVXSplitView::applyLengths(const Lengths &lengths)
{
    setSizes(whole(lengths));
    didResizeSubviews();
}

void MVXSplitView::setIsAnimating(bool animating)
{
    // A count rather than a flag, because changes nest: an animated change in two steps holds one
    // for its whole run and each animated step adds its own, giving 1, 2, 1, 2, 1, 0.
    _isAnimating = std::max(0, _isAnimating + (animating ? 1 : -1));
}

void MVXSplitView::setSubviewIsCollapsedWithAnimation(int which, bool collapsed, bool animated)
{
    if (_isAnimating > 0)
        return;
    if (!_subviewsAreInitialized) {
        qCInfo(lcFolvio, "%s (%s): denying setSubview before initialization", qUtf8Printable(describe()),
               qUtf8Printable(_autosave.name()));
        return;
    }
    if (_nonCollapsableSubviewsCount == 0) {
        qCInfo(lcFolvio, "%s (%s): setSubview:isCollapsed:withAnimation: cannot be used with three state split views",
               qUtf8Printable(describe()), qUtf8Printable(_autosave.name()));
        return;
    }
    setSubviewCollapsed(which, collapsed, animated ? kAnimationSeconds : 0.0, {});
}

// Does the actual hiding or showing for both modes. done runs only if a change is made: before the
// return when seconds is 0, later from the event loop when animated. The early returns skip it.
void MVXSplitView::setSubviewCollapsed(int which, bool collapsed, double seconds, std::function<void()> done)
{
    if ((which != 1 && which != 2) || (which == 1 && !_hasCollapsableFirstSubview) ||
        (which == 2 && !_hasCollapsableLastSubview) || count() < 2)
        return;
    _hiddenLengths.resize(count());
    const int index = subviewIndex(which);
    if (isCollapsed(index) == collapsed)
        return;
    QWidget *subview = widget(index);
    // The present length of an open subview, or the kept one of a collapsed one; without either,
    // the minimum for that end is taken.
    double open = subviewLength(index);
    if (open <= 0.0)
        open = which == 2 ? _lastSubviewMinLength : _firstSubviewMinLength;
    const int neighbour = which == 2 ? count() - 2 : 1;
    const Lengths lengths = currentLengths();
    double restore = open;
    // In three-state mode the subview that does not collapse by itself
    // hands its whole room to the other one and takes all of it back.
    const bool notAutoCollapsing =
        (_threeStateCollapsingFirst && which == 2) || (_threeStateCollapsingLast && which == 1);
    // For this end the neighbour's length is what gets kept. With 801 in all, a divider of 1, 200
    // for the neighbour and 600 here, collapsing keeps 200; reopening after a resize to 1001 gives
    // 1001 - 200 - 1 = 800, so the neighbour returns to about 200.
    if (notAutoCollapsing) {
        if (collapsed)
            restore = lengths[neighbour];
        else
            open = length() - open - dividerThickness();
    }
    Lengths target = lengths;
    target[index] = collapsed ? 0.0 : open;
    const double delta = collapsed ? open : -open;
    if (_nonCollapsableSubviewsCount == 0 || _hasFixedAdjacentSubview)
        target[neighbour] += delta;
    else
        spreadOverNonCollapsableSubviews(target, delta, which);

    if (seconds <= 0.0) {
        // Written before the subview is hidden, since applyLengths leads to saveFrames, which
        // reads it.
        if (collapsed)
            _hiddenLengths[index] = notAutoCollapsing ? restore : (lengths[index] > 0.0 ? lengths[index] : open);
        subview->setHidden(collapsed);
        applyLengths(target);
        if (done)
            done();
        return;
    }
    // Held until the queued step below, so half-way lengths are not saved and other requests are
    // refused.
    setIsAnimating(true);
    if (!collapsed) {
        // Opens from nothing.
        Lengths closed = lengths;
        closed[index] = 0.0;
        // Shown first, so an opening is reported at the start of the animation; a collapse is
        // reported at its end, once the subview is hidden.
        subview->show();
        applyLengths(closed);
    }
    _animations.run(currentLengths(), target, seconds, [this](const Lengths &step) { applyLengths(step); },
                    [this, subview, index, collapsed, restore, done = std::move(done)] {
        if (collapsed)
            subview->hide();
        didResizeSubviews();
        // Queued so that layout events posted by the hide are handled before the count drops and
        // the frames are saved.
        QMetaObject::invokeMethod(
            this,
            [this, index, collapsed, restore, done] {
                if (collapsed)
                    _hiddenLengths[index] = restore;
                setIsAnimating(false);
                saveFrames();
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

void MVXSplitView::spreadOverNonCollapsableSubviews(Lengths &lengths, double delta, int which) const
{
    const int first = _hasCollapsableFirstSubview ? 1 : 0;
    const int end = _hasCollapsableLastSubview ? count() - 1 : count();
    double available = 0.0;
    for (int index = first; index < end; ++index)
        available += lengths[index];
    if (!(available > 0.0)) {
        // Nothing to scale: the neighbour takes it all rather than NaN or infinite lengths.
        lengths[which == 2 ? count() - 2 : 1] += delta;
        return;
    }
    // Middle lengths of 300 and 100 that receive 200 get a ratio of 0.5 and become 450 and 150.
    const double ratio = delta / available;
    for (int index = first; index < end; ++index)
        lengths[index] *= 1.0 + ratio;
}

int MVXSplitView::computedThreeState() const
{
    // 1 means just the first subview is open, 2 just the last, 3 both; both hidden, or a number of
    // subviews other than two, gives -1.
    if (_nonCollapsableSubviewsCount == 0 && count() == 2) {
        const bool first = firstSubviewIsCollapsed();
        const bool last = lastSubviewIsCollapsed();
        if (!first && last)
            return 1;
        if (first && !last)
            return 2;
        if (!first && !last)
            return 3;
    }
    qCInfo(lcFolvio, "%s (%s): undefined threeState", qUtf8Printable(describe()), qUtf8Printable(_autosave.name()));
    return -1;
}

void MVXSplitView::setThreeStateWithAnimation(int state, bool animated)
{
    if (_isAnimating > 0)
        return;
    // _targetThreeState is 0 until didResizeSubviews has seen a first state, then -1 when no
    // change is awaited, or the wanted state from 1 to 3.
    if (_targetThreeState == 0) {
        qCInfo(lcFolvio, "%s (%s): denying setThreeState before initialization", qUtf8Printable(describe()),
               qUtf8Printable(_autosave.name()));
        return;
    }
    if (_nonCollapsableSubviewsCount > 0) {
        qCInfo(lcFolvio, "%s (%s): setThreeState cannot be used with regular split views", qUtf8Printable(describe()),
               qUtf8Printable(_autosave.name()));
        return;
    }
    const int current = computedThreeState();
    if (state == current || state < 1 || state > 3)
        return;
    _targetThreeState = state;
    const double seconds = animated ? kAnimationSeconds : 0.0;
    if (current == 3) {
        setSubviewCollapsed(state == 1 ? 2 : 1, true, seconds, {});
    } else if (state == 3 && current != -1) {
        setSubviewCollapsed(current == 1 ? 2 : 1, false, seconds, {});
    } else if (current == -1) {
        qCInfo(lcFolvio, "%s (%s): trying to escape undefined threeState", qUtf8Printable(describe()),
               qUtf8Printable(_autosave.name()));
        // With both hidden, showing what the wanted state needs is enough: the first for 1, the
        // last for 2, both for 3.
        if (state != 2)
            setSubviewCollapsed(1, false, 0.0, {});
        if (state != 1)
            setSubviewCollapsed(2, false, 0.0, {});
    } else {
        changeThreeStateThroughBoth(current, state, animated);
    }
}

void MVXSplitView::changeThreeStateThroughBoth(int from, int to, bool animated)
{
    // The opening subview first, then the closing one, sharing the quarter
    // second by the opening subview's share of the length.
    const int opening = to == 1 ? 1 : 2;
    const int closing = from == 1 ? 1 : 2;
    const double total = length();
    const double openingLength = subviewLength(subviewIndex(opening));
    // Nothing laid out yet: a share of nothing has no duration.
    const bool animate = animated && total > 0.0;
    // With a length of 800 and 200 for the opening subview, its step takes a quarter of the time
    // and the collapse the other three quarters.
    const double first = animate ? std::clamp(kAnimationSeconds * openingLength / total, 0.0, kAnimationSeconds) : 0.0;
    const double second = animate ? kAnimationSeconds - first : 0.0;
    // The room the closing subview would have beside the opening one, such as 801 - 200 - 1 = 600.
    const double hidden = total - openingLength - dividerThickness();
    // Without animation, painting is held off so that the passing state with both open is not
    // seen.
    if (animate)
        setIsAnimating(true);
    else
        setUpdatesEnabled(false);
    // Closing first would leave both hidden for a while, which computedThreeState treats as
    // undefined.
    setSubviewCollapsed(opening, false, first, [this, closing, second, hidden, animate] {
        setSubviewCollapsed(closing, true, second, [this, closing, hidden, animate] {
            QMetaObject::invokeMethod(
                this,
                [this, closing, hidden, animate] {
                    // Comes after the saves of both steps and marks the entry collapsed, so later
                    // saves keep this length.
                    _autosave.setCollapsedLength(closing, hidden);
                    if (animate)
                        setIsAnimating(false);
                },
                Qt::QueuedConnection);
        });
    });
    if (!animate)
        QMetaObject::invokeMethod(this, [this] { setUpdatesEnabled(true); }, Qt::QueuedConnection);
}

void MVXSplitView::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    didResizeSubviews();
}

void MVXSplitView::didResizeSubviews()
{
    if (!_setUpFinished || count() < 1)
        return;
    // Told once the states below have been reported.
    const auto announce = qScopeGuard([this] { emit subviewsResized(); });
    // Comes before the first save, so the kept entries are read before they can be overwritten.
    // setSizes is used directly because applyLengths would enter this method again.
    if (const std::optional<Lengths> restored = _autosave.restore(_hiddenLengths))
        setSizes(whole(*restored));
    const bool first = firstSubviewIsCollapsed();
    const bool last = lastSubviewIsCollapsed();
    bool firstChanged = false;
    bool lastChanged = false;
    if (_hasCollapsableFirstSubview && first != _wasFirstSubviewCollapsed) {
        // Noted before the controller is called, so a layout it causes does not report the same
        // change again.
        _wasFirstSubviewCollapsed = first;
        firstChanged = true;
    }
    if (_hasCollapsableLastSubview && last != _wasLastSubviewCollapsed) {
        _wasLastSubviewCollapsed = last;
        lastChanged = true;
    }
    if (!firstChanged && !lastChanged) {
        saveFrames();
        return;
    }
    if (_nonCollapsableSubviewsCount > 0 && _controller) {
        if (firstChanged)
            _controller->splitViewSplitSubviewDidChangeState(this, 1, first);
        if (lastChanged)
            _controller->splitViewSplitSubviewDidChangeState(this, 2, last);
    }
    if (!_subviewsAreInitialized) {
        _subviewsAreInitialized = true;
        shoutReady();
    }
    if (_nonCollapsableSubviewsCount == 0) {
        const int state = computedThreeState();
        if (state >= 1 && state <= 3) {
            // Going from 1 to 2 passes through 3: that clears the target unreported, and the
            // collapse that follows finds -1 and reports 2.
            if (_targetThreeState >= 1 && state != _targetThreeState) {
                // A passing state of a change in two steps.
                _targetThreeState = -1;
            } else {
                if (_controller)
                    _controller->splitViewDidChangeThreeState(this, state);
                _threeState = state;
                // On the first known state the controller gets splitViewDidLoad once more, now
                // with _threeState set.
                const bool firstKnown = _targetThreeState == 0;
                _targetThreeState = -1;
                if (firstKnown)
                    shoutReady();
            }
        }
    }
    saveFrames();
}

void MVXSplitView::shoutReady()
{
    if (!_setUpFinished || !_subviewsAreInitialized)
        return;
    _splitViewDidLoad = true;
    if (_controller)
        _controller->splitViewDidLoad(this);
}

double MVXSplitView::constrainMaxCoordinate(double proposed, int dividerIndex) const
{
    (void)proposed;
    if (dividerIndex == 0 && _hasCollapsableFirstSubview && !_threeStateCollapsingLast)
        return _firstSubviewMaxLength;
    if (dividerIndex == count() - 2 && _hasCollapsableLastSubview && !_threeStateCollapsingFirst)
        return length() - _lastSubviewMinLength;
    return std::numeric_limits<float>::max();
}

double MVXSplitView::constrainMinCoordinate(double proposed, int dividerIndex) const
{
    (void)proposed;
    if (dividerIndex == 0 && _hasCollapsableFirstSubview && !_threeStateCollapsingLast)
        return _firstSubviewMinLength;
    // With a length of 800 and a last subview held between 150 and 300, its divider stays between
    // 500 and 650.
    if (dividerIndex == count() - 2 && _hasCollapsableLastSubview && !_threeStateCollapsingFirst)
        return length() - _lastSubviewMaxLength;
    return 0.0;
}

bool MVXSplitView::canCollapseSubview(const QWidget *subview) const
{
    if (count() < 1)
        return false;
    return (subview == widget(0) && _hasCollapsableFirstSubview) ||
           (subview == widget(count() - 1) && _hasCollapsableLastSubview);
}

bool MVXSplitView::shouldCollapseSubviewForDoubleClickOnDivider(const QWidget *subview, int dividerIndex) const
{
    (void)dividerIndex;
    if (count() < 1)
        return false;
    // In three-state mode just the end that collapses by itself reacts, and not while it is the
    // only one open.
    if (subview == widget(0) && _hasCollapsableFirstSubview)
        return _nonCollapsableSubviewsCount > 0 || (_threeStateCollapsingFirst && _threeState != 1);
    if (subview == widget(count() - 1) && _hasCollapsableLastSubview)
        return _nonCollapsableSubviewsCount > 0 || (_threeStateCollapsingLast && _threeState != 2);
    return false;
}

bool MVXSplitView::shouldAdjustSizeOfSubview(const QWidget *subview) const
{
    if (count() < 1)
        return true;
    if (subview == widget(0) && _hasCollapsableFirstSubview && !_threeStateCollapsingLast)
        return false;
    if (subview == widget(count() - 1) && _hasCollapsableLastSubview && !_threeStateCollapsingFirst)
        return false;
    return true;
}

void MVXSplitView::saveFrames()
{
    if (_subviewsAreInitialized && _isAnimating == 0)
        _autosave.save(_hiddenLengths);
}

QSplitterHandle *MVXSplitView::createHandle()
{
    // QSplitter asks for a handle as each subview is added, and owns it.
    return new MVXSplitDivider(orientation(), this);
}
