/*
 * Turns stored border settings into their value form and back, leaving the field mapping to
 * MVXCellBorderSettings, and works out the insets by which a border grows its cell.
 */
#include "MVXBorderSettings.h"

std::unique_ptr<MVXBorderSettings> MVXBorderSettings::makeDetached(const MVXCellBorderSettings &settings)
{
    std::unique_ptr<MVXBorderSettings> entity = createDetached();
    settings.writeToBorderSettings(*entity);
    return entity;
}

MVXEdgeInsets MVXBorderSettings::borders() const
{
    const qint16 type = borderTypeValue();
    if (type == 1)
        return {topValue(), leftValue(), bottomValue(), rightValue()};
    if (type == 0)
        return {};
    // The four stored sides play no part here: a frame width of 56.69 and a back width of 28.34
    // give about 85.03 on every side.
    const float side = frameWidthValue() + backWidthValue();
    return {side, side, side, side};
}

void MVXBorderSettings::setBorders(const MVXEdgeInsets &insets)
{
    setTopValue(float(insets.top));
    setLeftValue(float(insets.left));
    setRightValue(float(insets.right));
    setBottomValue(float(insets.bottom));
}

MVXCellBorderSettings MVXBorderSettings::borderSettings() const
{
    MVXCellBorderSettings settings;
    settings.readFromBorderSettings(*this);
    return settings;
}

void MVXBorderSettings::setToBorderSettings(const MVXCellBorderSettings &settings)
{
    settings.writeToBorderSettings(*this);
}
