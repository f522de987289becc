#include "panels/split/MVXSplitView.h"

#include "panels/split/MVXSavedSplitFrame.h"
#include "panels/split/MVXSplitViewDelegate.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSplitterHandle>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Draws itself in the split view's divider colour and keeps the divider
// within the split view's limits while it is dragged.
class MVXSplitViewHandle final : public QSplitterHandle
{
public:
    MVXSplitViewHandle(Qt::Orientation orientation, MVXSplitView *splitView)
        : QSplitterHandle(orientation, splitView), _splitView(splitView)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!_splitView->dividerColor().isValid()) {
            QSplitterHandle::paintEvent(event);
            return;
        }
        QPainter(this).fillRect(rect(), _splitView->dividerColor());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            _grabOffset = along(event->position().toPoint());
        QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int divider = dividerIndex();
        double position = along(_splitView->mapFromGlobal(event->globalPosition().toPoint())) - _grabOffset;
        position = std::max(position, _splitView->constrainMinCoordinate(position, divider));
        position = std::min(position, _splitView->constrainMaxCoordinate(position, divider));
        moveSplitter(int(std::lround(position)));
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int divider = dividerIndex();
        // With two subviews both dividers are divider 0: the first subview's rule wins.
        for (const int which : {1, 2}) {
            const int index = which == 1 ? divider : divider + 1;
            const bool atEnd = which == 1 ? index == 0 : index == _splitView->count() - 1;
            if (!atEnd || !_splitView->shouldCollapseSubviewForDoubleClickOnDivider(_splitView->widget(index), divider))
                continue;
            if (_splitView->nonCollapsableSubviewsCount() == 0)
                _splitView->setThreeStateWithAnimation(which == 1 ? 2 : 1, true);
            else
                _splitView->setSubviewIsCollapsedWithAnimation(which, true, true);
            return;
        }
    }

private:
    // Handle i sits before subview i: divider i - 1.
    int dividerIndex() const { return _splitView->indexOf(const_cast<MVXSplitViewHandle *>(this)) - 1; }
    double along(const QPoint &point) const
    {
        return orientation() == Qt::Horizontal ? point.x() : point.y();
    }

    MVXSplitView *_splitView;
    double _grabOffset = 0.0;
};

// Lengths in whole pixels; none below 0.
QList<int> whole(const QList<double> &lengths)
{
    QList<int> rounded;
    for (const double length : lengths)
        rounded.append(std::isfinite(length) ? int(std::lround(std::max(length, 0.0))) : 0);
    return rounded;
}

// The platform's ease-in-ease-out timing.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

MVXSplitView::MVXSplitView(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    // The handle keeps a dragged divider within its limits as it moves.
    setOpaqueResize(true);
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
    _hiddenLengths = QList<double>(count(), 0.0);
    // The first layout then finds both ends changed and reports them.
    _wasFirstSubviewCollapsed = !firstSubviewIsCollapsed();
    _wasLastSubviewCollapsed = !lastSubviewIsCollapsed();
    _setUpFinished = true;
    shoutReady();
}

void MVXSplitView::setHasCollapsableFirstSubview(bool collapsable)
{
    _hasCollapsableFirstSubview = collapsable;
    _nonCollapsableSubviewsCount =
        std::max(0, int(count()) - int(_hasCollapsableFirstSubview) - int(_hasCollapsableLastSubview));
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
    for (int index = 0; index < count(); ++index)
        setStretchFactor(index, shouldAdjustSizeOfSubview(widget(index)) ? 1 : 0);
}

void MVXSplitView::setDividerColor(const QColor &color)
{
    _dividerColor = color;
    for (int index = 1; index < count(); ++index)
        handle(index)->update();
}

QString MVXSplitView::describe() const
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(metaObject()->className()), objectName());
}

platform::UserDefaults &MVXSplitView::defaults() const
{
    return _defaults ? *_defaults : platform::UserDefaults::standard();
}

QString MVXSplitView::savedFramesKey(const QString &autosaveName)
{
    return QStringLiteral("NSSplitView Subview Frames %1").arg(autosaveName);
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
    _isAnimating = std::max(0, _isAnimating + (animating ? 1 : -1));
}

void MVXSplitView::setSubviewIsCollapsedWithAnimation(int which, bool collapsed, bool animated)
{
    if (_isAnimating > 0)
        return;
    if (!_subviewsAreInitialized) {
        qCInfo(lcFolvio, "%s (%s): denying setSubview before initialization", qUtf8Printable(describe()),
               qUtf8Printable(_autosaveName));
        return;
    }
    if (_nonCollapsableSubviewsCount == 0) {
        qCInfo(lcFolvio, "%s (%s): setSubview:isCollapsed:withAnimation: cannot be used with three state split views",
               qUtf8Printable(describe()), qUtf8Printable(_autosaveName));
        return;
    }
    setSubviewCollapsed(which, collapsed, animated ? kAnimationSeconds : 0.0, {});
}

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
        if (collapsed)
            _hiddenLengths[index] = notAutoCollapsing ? restore : (lengths[index] > 0.0 ? lengths[index] : open);
        subview->setHidden(collapsed);
        applyLengths(target);
        if (done)
            done();
        return;
    }
    setIsAnimating(true);
    if (!collapsed) {
        // Opens from nothing.
        Lengths closed = lengths;
        closed[index] = 0.0;
        subview->show();
        applyLengths(closed);
    }
    animateTo(target, seconds, [this, subview, index, collapsed, restore, done = std::move(done)] {
        if (collapsed)
            subview->hide();
        didResizeSubviews();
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
    const double ratio = delta / available;
    for (int index = first; index < end; ++index)
        lengths[index] *= 1.0 + ratio;
}

void MVXSplitView::animateTo(const Lengths &target, double seconds, std::function<void()> finished)
{
    const Lengths start = currentLengths();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(seconds * 1000.0)));
    animation->setEasingCurve(easeInEaseOut());
    connect(animation, &QVariantAnimation::valueChanged, this, [this, start, target](const QVariant &value) {
        const double progress = value.toDouble();
        Lengths lengths = start;
        for (qsizetype index = 0; index < lengths.size() && index < target.size(); ++index)
            lengths[index] += (target[index] - start[index]) * progress;
        applyLengths(lengths);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, target, finished = std::move(finished)] {
        applyLengths(target);
        finished();
    });
    _animations.removeAll(nullptr);
    _animations.append(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVXSplitView::finishAnimations()
{
    const auto running = _animations;
    for (const QPointer<QVariantAnimation> &animation : running)
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
}

int MVXSplitView::computedThreeState() const
{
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
    qCInfo(lcFolvio, "%s (%s): undefined threeState", qUtf8Printable(describe()), qUtf8Printable(_autosaveName));
    return -1;
}

void MVXSplitView::setThreeStateWithAnimation(int state, bool animated)
{
    if (_isAnimating > 0)
        return;
    if (_targetThreeState == 0) {
        qCInfo(lcFolvio, "%s (%s): denying setThreeState before initialization", qUtf8Printable(describe()),
               qUtf8Printable(_autosaveName));
        return;
    }
    if (_nonCollapsableSubviewsCount > 0) {
        qCInfo(lcFolvio, "%s (%s): setThreeState cannot be used with regular split views", qUtf8Printable(describe()),
               qUtf8Printable(_autosaveName));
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
               qUtf8Printable(_autosaveName));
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
    const double first = animate ? std::clamp(kAnimationSeconds * openingLength / total, 0.0, kAnimationSeconds) : 0.0;
    const double second = animate ? kAnimationSeconds - first : 0.0;
    const double hidden = total - openingLength - dividerThickness();
    if (animate)
        setIsAnimating(true);
    else
        setUpdatesEnabled(false);
    setSubviewCollapsed(opening, false, first, [this, closing, second, hidden, animate] {
        setSubviewCollapsed(closing, true, second, [this, closing, hidden, animate] {
            QMetaObject::invokeMethod(
                this,
                [this, closing, hidden, animate] {
                    threeStateUserDefaultsSetHiddenLength(hidden, closing);
                    if (animate)
                        setIsAnimating(false);
                },
                Qt::QueuedConnection);
        });
    });
    if (!animate)
        QMetaObject::invokeMethod(this, [this] { setUpdatesEnabled(true); }, Qt::QueuedConnection);
}

void MVXSplitView::threeStateUserDefaultsSetHiddenLength(double length, int which)
{
    if (which < 1 || which == 3 || _autosaveName.isEmpty())
        return;
    const QString key = savedFramesKey(_autosaveName);
    QStringList frames = defaults().value(key).toStringList();
    if (frames.size() < 2 || which > frames.size())
        return;
    const std::optional<QRectF> frame = MVXSavedSplitFrame::parse(frames[which - 1]);
    if (!frame)
        return;
    QRectF rewritten = *frame;
    if (orientation() == Qt::Horizontal)
        rewritten.setWidth(length);
    else
        rewritten.setHeight(length);
    frames[which - 1] = MVXSavedSplitFrame::format(rewritten, true);
    defaults().setValue(key, frames);
    defaults().sync();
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
    restoreFrames();
    const bool first = firstSubviewIsCollapsed();
    const bool last = lastSubviewIsCollapsed();
    bool firstChanged = false;
    bool lastChanged = false;
    if (_hasCollapsableFirstSubview && first != _wasFirstSubviewCollapsed) {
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
            if (_targetThreeState >= 1 && state != _targetThreeState) {
                // A passing state of a change in two steps.
                _targetThreeState = -1;
            } else {
                if (_controller)
                    _controller->splitViewDidChangeThreeState(this, state);
                _threeState = state;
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

void MVXSplitView::saveFrames()
{
    if (_autosaveName.isEmpty() || !_subviewsAreInitialized || _isAnimating > 0 || length() <= 0.0)
        return;
    const QString key = savedFramesKey(_autosaveName);
    const QStringList saved = defaults().value(key).toStringList();
    QStringList frames;
    for (int index = 0; index < count(); ++index) {
        // A collapsed subview keeps a saved length it was given on collapsing.
        if (isCollapsed(index) && saved.size() == count() && saved[index].endsWith(QStringLiteral(", YES")) &&
            MVXSavedSplitFrame::parse(saved[index])) {
            frames.append(saved[index]);
            continue;
        }
        QRectF frame = widget(index)->geometry();
        if (isCollapsed(index)) {
            if (orientation() == Qt::Horizontal)
                frame.setWidth(_hiddenLengths.value(index));
            else
                frame.setHeight(_hiddenLengths.value(index));
        }
        frames.append(MVXSavedSplitFrame::format(frame, isCollapsed(index)));
    }
    if (saved != frames)
        defaults().setValue(key, frames);
}

void MVXSplitView::restoreFrames()
{
    if (_framesRestored || _autosaveName.isEmpty() || length() <= 0.0)
        return;
    _framesRestored = true;
    _hiddenLengths.resize(count());
    const QStringList frames = defaults().value(savedFramesKey(_autosaveName)).toStringList();
    if (frames.size() != count())
        return;
    Lengths lengths = currentLengths();
    bool changed = false;
    for (int index = 0; index < count(); ++index) {
        // An entry without four numbers is left as it is.
        const std::optional<QRectF> frame = MVXSavedSplitFrame::parse(frames[index]);
        if (!frame)
            continue;
        // The settings file may hold any length: it is held to what the
        // split view can show, at least the subview's minimum and at most
        // the room the others leave at theirs.
        const double saved = orientation() == Qt::Horizontal ? frame->width() : frame->height();
        const double least = minimumLength(index);
        const double most = std::max(least, roomFor(index));
        if (isCollapsed(index)) {
            _hiddenLengths[index] = std::clamp(saved, 0.0, most);
        } else if (saved > 0.0) {
            // None would collapse a subview that is open: no length to take.
            lengths[index] = std::clamp(saved, least, most);
            changed = true;
        }
    }
    if (changed)
        setSizes(whole(fitted(lengths)));
}

double MVXSplitView::minimumLength(int index) const
{
    const QWidget *subview = widget(index);
    const bool sideBySide = orientation() == Qt::Horizontal;
    const int set = sideBySide ? subview->minimumWidth() : subview->minimumHeight();
    const QSize hint = subview->minimumSizeHint();
    return std::max(set > 0 ? set : (sideBySide ? hint.width() : hint.height()), 0);
}

double MVXSplitView::roomFor(int index) const
{
    double others = 0.0;
    for (int other = 0; other < count(); ++other)
        if (other != index && !isCollapsed(other))
            others += minimumLength(other) + dividerThickness();
    return length() - others;
}

MVXSplitView::Lengths MVXSplitView::fitted(Lengths lengths) const
{
    double total = 0.0;
    double slack = 0.0;
    for (int index = 0; index < count(); ++index) {
        if (isCollapsed(index))
            continue;
        total += lengths[index] + (total > 0.0 ? dividerThickness() : 0.0);
        slack += lengths[index] - minimumLength(index);
    }
    const double excess = total - length();
    if (!(excess > 0.0) || !(slack > 0.0))
        return lengths;
    // Each open subview gives way in proportion to what it has above its minimum.
    const double share = std::min(excess / slack, 1.0);
    for (int index = 0; index < count(); ++index)
        if (!isCollapsed(index))
            lengths[index] -= (lengths[index] - minimumLength(index)) * share;
    return lengths;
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

QSplitterHandle *MVXSplitView::createHandle()
{
    return new MVXSplitViewHandle(orientation(), this);
}
