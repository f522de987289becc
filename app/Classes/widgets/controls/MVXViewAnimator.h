#pragma once

#include <QEasingCurve>
#include <QHash>
#include <QObject>
#include <QRect>

#include <optional>

class QPropertyAnimation;
class QWidget;

// Moves views into new frames over a short time, one animation per view: a
// new animation of a view that is still moving starts where it stands and
// replaces the old one. A view that goes takes its animation with it.
// finishAll() puts every moving view into its final frame at once, which is
// how tests (and anything that must see the end state now) skip the wait.
// GUI thread only.
class MVXViewAnimator final : public QObject
{
    Q_OBJECT

public:
    explicit MVXViewAnimator(QObject *parent = nullptr);
    ~MVXViewAnimator() override;

    // The application's animator.
    static MVXViewAnimator &shared();

    // Animates `view` from its frame now to `frame` (in its parent's
    // coordinates) over `seconds`; 0 or less sets the frame at once.
    void animate(QWidget *view, const QRect &frame, double seconds,
                 const QEasingCurve &curve = QEasingCurve(QEasingCurve::Linear));
    // The frame `view` is moving to; nullopt while it does not move.
    std::optional<QRect> targetFrame(const QWidget *view) const;
    bool isAnimating() const;
    // Ends every animation in its final frame now.
    void finishAll();

private:
    void forget(const QWidget *view, const QPropertyAnimation *animation);

    // Each moving view's current animation, which the view owns.
    QHash<const QWidget *, QPropertyAnimation *> _running;
};
