/*
 * Moves the palette between layouts by animating three heights together: that of the view and
 * those of its two optional parts. update() measures where the widgets stand, works out where they
 * should go and runs one animation between the two. Its end sets the exact final heights, hides
 * what has shrunk to nothing and sends a pending report. An update during a running animation
 * drops it and starts from the heights reached so far.
 */
#include "printpanel/palette/MVXPrintPaletteLayout.h"

#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

// Rounds the step rather than the result, and meets both ends exactly: from 100 to 45 at 0.5 the
// step of -27.5 becomes -28, which gives 72.
int between(int from, int to, double progress)
{
    return from + int(std::lround((to - from) * progress));
}

// The height the layout gives `view`: none while it is hidden.
int laidOutHeight(const QWidget *view)
{
    // setFixedHeight() changes the maximum height at once, while the widget's actual height may
    // have to wait for the layout to run.
    return view->isHidden() ? 0 : view->maximumHeight();
}

} // namespace

MVXPrintPaletteLayout::MVXPrintPaletteLayout(QWidget *view, QWidget *customSizeContainer,
                                             QWidget *advancedSettingsView)
    : QObject(view), _view(view), _customSizeContainer(customSizeContainer),
      _advancedSettingsView(advancedSettingsView)
{
    const int loadedHeight = view->sizeHint().height();
    const int customSizeHeight = customSizeContainer->sizeHint().height();
    _advancedSettingsHeight = advancedSettingsView->sizeHint().height();
    // What remains without the two parts: a loaded height of 500 with parts of 60 and 140 leaves
    // 320.
    _baseHeight = loadedHeight - customSizeHeight - _advancedSettingsHeight;
    _sheetHeight = loadedHeight;
    // Both parts are given their full height although both flags are still false, so the first
    // update() closes whichever has not been asked for by then.
    apply({loadedHeight, customSizeHeight, _advancedSettingsHeight});
}

MVXPrintPaletteLayout::~MVXPrintPaletteLayout()
{
    stopAnimation();
}

void MVXPrintPaletteLayout::setShowsCustomSize(bool shows)
{
    _showsCustomSize = shows;
    update();
}

void MVXPrintPaletteLayout::setShowsAdvancedSettings(bool shows)
{
    _showsAdvancedSettings = shows;
    update();
}

void MVXPrintPaletteLayout::setHeightChanged(MVXAccordionContentDelegate::HeightChanged heightChanged)
{
    _heightChanged = std::move(heightChanged);
}

MVXPrintPaletteLayout::Heights MVXPrintPaletteLayout::currentHeights() const
{
    return {_view->height(), laidOutHeight(_customSizeContainer), laidOutHeight(_advancedSettingsView)};
}

MVXPrintPaletteLayout::Heights MVXPrintPaletteLayout::targetHeights() const
{
    Heights target;
    target.customSize = _showsCustomSize ? _customSizeContainer->sizeHint().height() : 0;
    target.advancedSettings = _showsAdvancedSettings ? _advancedSettingsHeight : 0;
    target.view = _baseHeight + target.customSize + target.advancedSettings;
    return target;
}

void MVXPrintPaletteLayout::apply(const Heights &heights)
{
    _view->setFixedHeight(heights.view);
    _customSizeContainer->setFixedHeight(heights.customSize);
    _advancedSettingsView->setFixedHeight(heights.advancedSettings);
}

void MVXPrintPaletteLayout::update()
{
    // The widgets are held by guarded pointers, which turn null when a widget is destroyed;
    // without all three there is nothing to lay out.
    if (!_view || !_customSizeContainer || !_advancedSettingsView)
        return;
    // A pass that interrupts another takes over its report, which it makes
    // when it ends.
    const bool interruptedReport = _animation && _sendHeightChanged;
    stopAnimation();
    // If the new target equals the height reached so far, the test below finds no change, yet the
    // change begun by the interrupted pass still has to be reported.
    _sendHeightChanged = interruptedReport;

    _from = currentHeights();
    _to = targetHeights();
    if (_to.view != _from.view) {
        _sheetHeight = _to.view;
        // A growing palette needs its room before it moves in.
        if (_to.view > _from.view && _heightChanged)
            _heightChanged(_to.view);
        _sendHeightChanged = true;
    }
    // Shown before they grow, from where they stand.
    if (_to.customSize > 0 && _customSizeContainer->isHidden()) {
        // The zero height must come before show(), or the part would appear at the fixed height it
        // had before. It also agrees with _from, which holds 0 for a part that was hidden when
        // measured.
        _customSizeContainer->setFixedHeight(0);
        _customSizeContainer->show();
    }
    if (_to.advancedSettings > 0 && _advancedSettingsView->isHidden()) {
        _advancedSettingsView->setFixedHeight(0);
        _advancedSettingsView->show();
    }
    // With nothing to move the pass still has to end properly: a part of height zero may need
    // hiding, and a report taken over from an interrupted pass is sent here.
    if (_from == _to) {
        animationEnded();
        return;
    }
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(int(animationSeconds * 1000));
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double progress = value.toDouble();
        apply({between(_from.view, _to.view, progress), between(_from.customSize, _to.customSize, progress),
               between(_from.advancedSettings, _to.advancedSettings, progress)});
    });
    connect(_animation, &QVariantAnimation::finished, this, &MVXPrintPaletteLayout::finishAnimation);
    _animation->start();
}

void MVXPrintPaletteLayout::finishAnimation()
{
    // Reached from the animation's own end as well as from callers; with none running there is no
    // layout to complete and no report to make.
    if (!_animation)
        return;
    stopAnimation();
    animationEnded();
}

void MVXPrintPaletteLayout::stopAnimation()
{
    if (!_animation)
        return;
    // The member is cleared and the connections are cut before stop(), so no signal of the old
    // animation reaches this object any more. Deletion is deferred because this can run inside
    // that animation's finished signal.
    QVariantAnimation *animation = std::exchange(_animation, nullptr);
    animation->disconnect(this);
    animation->stop();
    animation->deleteLater();
}

void MVXPrintPaletteLayout::animationEnded()
{
    apply(_to);
    if (_to.customSize == 0)
        _customSizeContainer->hide();
    if (_to.advancedSettings == 0)
        _advancedSettingsView->hide();
    // The flag is cleared even when no callable is set, so a missed report is dropped rather than
    // kept for a callable that comes later.
    if (std::exchange(_sendHeightChanged, false) && _heightChanged)
        _heightChanged(_view->height());
}
