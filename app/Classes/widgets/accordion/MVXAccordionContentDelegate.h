#pragma once

#include <QImage>
#include <QMenu>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What a widget hosted as a palette of the accordion tells its sheet. A
// palette is a QWidget that also derives from this class; the sheet finds it
// with dynamic_cast. The title and the icon are required; every other answer
// is optional, and the defaults here mean "not offered". GUI thread only.
class MVXAccordionContentDelegate
{
public:
    virtual ~MVXAccordionContentDelegate() = default;

    // The palette's icon, drawn 16 by 16 points in the title bar.
    virtual QImage accordionImage() const = 0;
    virtual QString accordionButtonTitle() const = 0;

    // The sheet hands the palette a callable taking the palette's new content
    // height in points, which the palette calls when its content grows or
    // shrinks; an empty callable withdraws it, and the palette must not keep
    // calling a withdrawn one.
    using HeightChanged = std::function<void(double height)>;
    virtual void setContentDidChangeHeightBlock(HeightChanged /*block*/) {}
    // Called once when the palette becomes the sheet's content, after the
    // title bar shows its title.
    virtual void initAccordionContent() {}
    // The content height to use while the sheet is open instead of the
    // height of the palette's widget; nullopt: the widget's height.
    virtual std::optional<double> accordionSheetHeight() const { return std::nullopt; }
    // Whether the palette has an options menu, and a new one each time the
    // options button is pressed.
    virtual bool hasOptionsMenu() const { return false; }
    virtual std::unique_ptr<QMenu> optionsMenu() { return nullptr; }
    // The title bar's tool tip; nullopt: none.
    virtual std::optional<QString> getToolTip() const { return std::nullopt; }
};
