#pragma once

#include "widgets/accordion/MVXAccordionContentDelegate.h"

#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// Lays the print palette out for what it shows. The custom-size container
// and the advanced-settings view come and go; the palette's height follows.
// Every change of height moves in one animation of 0.3 s, and the accordion
// is told the palette's new height: at once when the palette grows (so the
// sheet makes room before the content moves in), and when the animation has
// ended, grown or shrunk.
//
// The views sit in a vertical layout that places everything around them; the
// layout gives them their heights. A view that shrinks to nothing is hidden
// once the animation has ended, so none of its fields can take the keyboard
// focus unseen, and is shown before it grows. GUI thread only.
class MVXPrintPaletteLayout final : public QObject
{
    Q_OBJECT

public:
    static constexpr double animationSeconds = 0.3;

    // Records the heights of `view` and `advancedSettingsView` as they are
    // now, everything shown; the custom-size container takes the height its
    // content asks for whenever it opens. Both parts start as not shown,
    // and nothing moves until the first update().
    MVXPrintPaletteLayout(QWidget *view, QWidget *customSizeContainer, QWidget *advancedSettingsView);
    ~MVXPrintPaletteLayout() override;

    bool showsCustomSize() const { return _showsCustomSize; }
    bool showsAdvancedSettings() const { return _showsAdvancedSettings; }
    // Store the flag and lay the palette out.
    void setShowsCustomSize(bool shows);
    void setShowsAdvancedSettings(bool shows);
    // Stores the flag only; the next update() lays it out.
    void storeShowsCustomSize(bool shows) { _showsCustomSize = shows; }

    // The accordion's height callable; an empty one withdraws it.
    void setHeightChanged(MVXAccordionContentDelegate::HeightChanged heightChanged);
    // The palette's height as last laid out.
    double sheetHeight() const { return _sheetHeight; }

    // Lays the palette out for the two flags: animates every view whose
    // height differs from its target; a pass that changes nothing starts
    // nothing and reports nothing.
    void update();

    bool isAnimating() const { return _animation != nullptr; }
    // Ends a running animation in its final layout now, as its end would.
    void finishAnimation();

private:
    struct Heights
    {
        int view = 0;
        int customSize = 0;
        int advancedSettings = 0;
        bool operator==(const Heights &) const = default;
    };

    Heights currentHeights() const;
    Heights targetHeights() const;
    void apply(const Heights &heights);
    void animationEnded();
    void stopAnimation();

    QPointer<QWidget> _view;
    QPointer<QWidget> _customSizeContainer;
    QPointer<QWidget> _advancedSettingsView;
    // The palette less both optional parts, and the advanced settings' height.
    int _baseHeight = 0;
    int _advancedSettingsHeight = 0;

    bool _showsCustomSize = false;
    bool _showsAdvancedSettings = false;
    double _sheetHeight = 0;
    bool _sendHeightChanged = false;
    MVXAccordionContentDelegate::HeightChanged _heightChanged;
    // The running animation, owned while it runs, and where it goes from and to.
    QVariantAnimation *_animation = nullptr;
    Heights _from;
    Heights _to;
};
