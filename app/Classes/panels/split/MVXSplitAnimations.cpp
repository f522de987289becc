/*
 * Moves a list of lengths from one state to another by running a QVariantAnimation from 0 to 1 and
 * mixing start and target at each value. The animations delete themselves when they stop; _running
 * holds guarded pointers to them so that finishAll can push them to their end.
 */
#include "panels/split/MVXSplitAnimations.h"

#include <QEasingCurve>
#include <QPointF>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The platform's ease-in-ease-out timing.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

MVXSplitAnimations::MVXSplitAnimations(QObject *owner) : _owner(owner) {}

void MVXSplitAnimations::run(const Lengths &start, const Lengths &target, double seconds,
                             std::function<void(const Lengths &)> step, std::function<void()> finished)
{
    auto *animation = new QVariantAnimation(_owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(seconds * 1000.0)));
    animation->setEasingCurve(easeInEaseOut());
    QObject::connect(animation, &QVariantAnimation::valueChanged, _owner,
                     [start, target, step](const QVariant &value) {
                         const double progress = value.toDouble();
                         Lengths lengths = start;
                         // At progress 0.25 a length going from 200 to 0 is handed on as 150; an
                         // index that target lacks keeps its start length.
                         for (qsizetype index = 0; index < lengths.size() && index < target.size(); ++index)
                             lengths[index] += (target[index] - start[index]) * progress;
                         step(lengths);
                     });
    QObject::connect(animation, &QVariantAnimation::finished, _owner,
                     [target, step, finished = std::move(finished)] {
                         step(target);
                         finished();
                     });
    // Animations that have deleted themselves left null pointers here; dropping them keeps the
    // list from growing.
    _running.removeAll(nullptr);
    _running.append(animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVXSplitAnimations::finishAll()
{
    // A copy, since a finished callback may call run and change _running during the loop.
    const auto running = _running;
    // Reaching the full duration stops a running animation, which emits finished before
    // setCurrentTime returns.
    for (const QPointer<QVariantAnimation> &animation : running)
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
}
