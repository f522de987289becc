#pragma once

#include <QImage>

// The accordion's artwork (our own): the title-bar backgrounds
// "background-bars", "background-bars-down" and "background-bars-active",
// 37 pixels high and drawn stretched across a bar's width; the 18 × 18 icons
// "lock-open-accordion-bar", "lock-closed-accordion-bar" and
// "option-wheel-accordion-bar"; and the 16 × 16 palette icons "icon-print",
// "icon-cell-properties", "icon-image-properties" and "frame-head" (the
// border and gallery-wrap palettes).
class MVXAccordionArtwork final
{
public:
    enum class Bar { Normal, Pressed, Active };
    static constexpr int barHeight = 37;
    static constexpr int buttonSize = 18;
    static constexpr int paletteIconSize = 16;

    static QImage bar(Bar look);
    static QImage lock(bool closed);
    static QImage optionWheel();
    static QImage printIcon();
    static QImage cellPropertiesIcon();
    static QImage imagePropertiesIcon();
    static QImage frameIcon();
};
