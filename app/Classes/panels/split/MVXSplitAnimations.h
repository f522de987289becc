#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class QObject;
class QVariantAnimation;

// A split view's animated changes of its subviews' lengths, each eased in
// and out as the platform's are. GUI thread only.
class MVXSplitAnimations
{
public:
    using Lengths = QList<double>;

    // The animations are children of `owner`, and their steps run with it as
    // context: none runs on once it is gone.
    explicit MVXSplitAnimations(QObject *owner);

    // Moves from `start` to `target` over `seconds`, handing `step` the
    // lengths of each frame; at the end `step` gets `target`, then
    // `finished` runs.
    void run(const Lengths &start, const Lengths &target, double seconds, std::function<void(const Lengths &)> step,
             std::function<void()> finished);
    // Runs every animation to its end now; what follows an end of a change
    // queued for the event loop runs once control is back there.
    void finishAll();

private:
    QObject *_owner;
    QList<QPointer<QVariantAnimation>> _running;
};
