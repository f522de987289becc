/*
 * Draws a text button whose title grows when it becomes active and shrinks when it stops being so.
 * setIsActive starts an animation that moves _currentTitleSize in steps, and paintEvent draws at
 * that size. sizeHint works from the active size instead, so the steps need a repaint but no new
 * layout.
 */
#include "shell/wizard/MVXStartWizardButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

MVXStartWizardButtonCell::MVXStartWizardButtonCell(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(titleFont(13.0));
    setCursor(Qt::PointingHandCursor);
}

void MVXStartWizardButtonCell::setIsActive(bool active)
{
    // A repeated state starts no second animation.
    if (active == _isActive)
        return;
    _isActive = active;
    if (active)
        animateTitle(double(_inactiveTitleSize), double(_activeTitleSize));
    else
        animateTitle(double(_activeTitleSize), double(_inactiveTitleSize));
}

void MVXStartWizardButtonCell::animateTitle(double from, double to)
{
    auto *animation = new QVariantAnimation(this);
    // titleAnimations finds the animations by this name.
    animation->setObjectName(QStringLiteral("titleAnimation"));
    animation->setDuration(titleAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The last mark this animation has reached; a mark applies once.
    auto reached = std::make_shared<int>(-1);
    // The connection holds its own copy of this lambda, so the mark sits behind a shared pointer
    // that both copies see.
    const auto reachMarksUpTo = [this, from, to, reached](double progress) {
        // With 10 marks, progress 0.37 gives mark 3, and a title going from 10 to 20 points is set
        // to 13. The 1e-9 makes up for products that land just under a whole number, and the cap
        // keeps progress 1.0 on the last mark.
        const int mark = std::min(progressMarks - 1, int(std::floor(progress * progressMarks + 1e-9)));
        if (mark <= *reached)
            return;
        *reached = mark;
        setCurrentTitleSize(from + (to - from) * (float(mark) / progressMarks));
    };
    connect(animation, &QVariantAnimation::valueChanged, this,
            [reachMarksUpTo](const QVariant &value) { reachMarksUpTo(value.toDouble()); });
    // The last mark falls one step short of the end, so the exact final size is set here.
    connect(animation, &QVariantAnimation::finished, this, [this, to] { setCurrentTitleSize(to); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Applies mark 0 at once; if start() has already reported it, the mark check makes this do
    // nothing.
    reachMarksUpTo(0.0);
}

void MVXStartWizardButtonCell::setCurrentTitleSize(double size)
{
    _currentTitleSize = size;
    update();
}

QFont MVXStartWizardButtonCell::titleFont(double pointSize) const
{
    QFont font(_fontName);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Thin);
    font.setPointSizeF(pointSize);
    return font;
}

QList<QVariantAnimation *> MVXStartWizardButtonCell::titleAnimations() const
{
    QList<QVariantAnimation *> running;
    // A stopped animation remains a child until its deferred deletion, hence the check for the
    // running state.
    for (QVariantAnimation *animation :
         findChildren<QVariantAnimation *>(QStringLiteral("titleAnimation"), Qt::FindDirectChildrenOnly))
        if (animation->state() == QAbstractAnimation::Running)
            running << animation;
    return running;
}

QSize MVXStartWizardButtonCell::sizeHint() const
{
    // Room for the active title, so that the layout stays put while it grows.
    const QFontMetricsF metrics(titleFont(double(_activeTitleSize)));
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 4, int(std::ceil(metrics.height())) + 4);
}

void MVXStartWizardButtonCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = titleFont(_currentTitleSize);
    const QFontMetricsF metrics(font);
    // The title is set against the right edge and grows to the left: 150.4 wide in a width of 200,
    // it starts at 50.
    const double x = std::round(width() - metrics.horizontalAdvance(text()));
    const double y = std::round((height() - metrics.height()) / 2);
    painter.setFont(font);
    painter.setPen(_textColor);
    // drawText takes the baseline, so the ascent is added to the top of the line.
    painter.drawText(QPointF(x, y + metrics.ascent()), text());
}
