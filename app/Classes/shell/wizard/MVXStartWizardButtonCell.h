#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>

class QVariantAnimation;

// One of the start wizard's step buttons: draws only its title, right-aligned
// and vertically centred, in a thin white face. The title of the active step
// is larger; becoming active or inactive grows or shrinks it over
// titleAnimationMs in ten steps (at 0.0, 0.1, … 0.9 of the eased progress,
// then the end size). Each change starts an animation of its own without
// stopping one still running: whichever step or end comes last decides the
// size drawn. GUI thread only.
class MVXStartWizardButtonCell final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int titleAnimationMs = 150;
    static constexpr int progressMarks = 10;

    explicit MVXStartWizardButtonCell(const QString &title, QWidget *parent = nullptr);

    bool isActive() const { return _isActive; }
    // Starts the title's animation when `active` differs from isActive().
    void setIsActive(bool active);

    // Points.
    double currentTitleSize() const { return _currentTitleSize; }
    void setCurrentTitleSize(double size);
    quint64 inactiveTitleSize() const { return _inactiveTitleSize; }
    quint64 activeTitleSize() const { return _activeTitleSize; }
    QString fontName() const { return _fontName; }
    QColor textColor() const { return _textColor; }
    // The title font at `pointSize`: fontName() when installed, else a thin sans-serif face.
    QFont titleFont(double pointSize) const;

    // The animations running now, oldest first; tests move them with setCurrentTime.
    QList<QVariantAnimation *> titleAnimations() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTitle(double from, double to);

    QColor _textColor = Qt::white;
    QString _fontName = QStringLiteral("HelveticaNeue-UltraLight");
    quint64 _inactiveTitleSize = 25;
    quint64 _activeTitleSize = 38;
    bool _isActive = false;
    double _currentTitleSize = 25.0;
};
