/*
 * Runs a QPropertyAnimation on a widget's geometry and keeps a table from widget to its current
 * animation. animate() replaces an entry, forget() drops it when the animation ends or dies, and
 * the queries read the table.
 */
#include "widgets/controls/MVXViewAnimator.h"

#include <QPropertyAnimation>
#include <QWidget>

MVXViewAnimator::MVXViewAnimator(QObject *parent) : QObject(parent) {}

MVXViewAnimator::~MVXViewAnimator() = default;

MVXViewAnimator &MVXViewAnimator::shared()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto *animator = new MVXViewAnimator;
    return *animator;
}

void MVXViewAnimator::animate(QWidget *view, const QRect &frame, double seconds, const QEasingCurve &curve)
{
    if (!view)
        return;
    // Done before the early return below, otherwise an old animation would go on moving a view
    // that was just placed.
    if (QPropertyAnimation *running = _running.take(view))
        running->stop(); // and deletes itself
    const int milliseconds = qRound(seconds * 1000.0);
    if (milliseconds <= 0 || view->geometry() == frame) {
        view->setGeometry(frame);
        return;
    }
    // Owned by the view, so that it goes with the view; deleted when it stops.
    auto *animation = new QPropertyAnimation(view, "geometry", view);
    animation->setStartValue(view->geometry());
    animation->setEndValue(frame);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    _running.insert(view, animation);
    // The first covers a normal end, the second an animation destroyed with its view. A replaced
    // animation reports its destruction late, which is why forget() compares pointers.
    connect(animation, &QAbstractAnimation::finished, this, [this, view, animation] { forget(view, animation); });
    connect(animation, &QObject::destroyed, this, [this, view, animation] { forget(view, animation); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVXViewAnimator::forget(const QWidget *view, const QPropertyAnimation *animation)
{
    // A view's newer animation stays.
    if (_running.value(view) == animation)
        _running.remove(view);
}

std::optional<QRect> MVXViewAnimator::targetFrame(const QWidget *view) const
{
    const QPropertyAnimation *animation = _running.value(view);
    if (!animation)
        return std::nullopt;
    return animation->endValue().toRect();
}

bool MVXViewAnimator::isAnimating() const
{
    return !_running.isEmpty();
}

void MVXViewAnimator::finishAll()
{
    // Ending an animation deletes it, which edits the table: work on a copy.
    const auto running = _running;
    _running.clear();
    // Jumping to the end applies the end value and stops the animation.
    for (QPropertyAnimation *animation : running)
        animation->setCurrentTime(animation->totalDuration());
}
