/*
 * Holds border settings as a plain value, supplies its defaults and copies it field by field from
 * and to a stored entity. The border type decides which fields determine the insets.
 */
#include "MVXCellBorderSettings.h"

#include "document/model/MVXBorderSettings.h"

void MVXCellBorderSettings::initDefault()
{
    *this = MVXCellBorderSettings();
}

void MVXCellBorderSettings::initDefaultGalleryWrap()
{
    *this = MVXCellBorderSettings();
    // Type 3 takes its insets from the next two widths, 56.69 + 28.34 = 85.03 a side; the other
    // fields keep the plain defaults.
    _borderType = 3;
    _borderFrame = 56.69;
    _borderBackside = 28.34;
}

MVXCellBorderSettings MVXCellBorderSettings::defaultsForLayout(bool galleryWrap)
{
    MVXCellBorderSettings defaults;
    if (galleryWrap)
        defaults.initDefaultGalleryWrap();
    return defaults;
}

void MVXCellBorderSettings::readFromBorderSettings(const MVXBorderSettings &settings)
{
    _borderType = settings.borderTypeValue();
    _borderColor = settings.color();
    _borderOverlap = settings.overlapValue();
    _borderFrame = settings.frameWidthValue();
    _borderBackside = settings.backWidthValue();
    // These are the insets in effect, not the raw sides: zero for type 0, the summed widths for
    // types other than 0 and 1. Writing the value back stores them as the sides.
    _borderWidths = settings.borders();
    _useSameWidths = settings.useSameWidthsValue();
}

void MVXCellBorderSettings::writeToBorderSettings(MVXBorderSettings &settings) const
{
    settings.setBorderTypeValue(qint16(_borderType));
    settings.setColor(_borderColor);
    settings.setOverlapValue(float(_borderOverlap));
    settings.setFrameWidthValue(float(_borderFrame));
    settings.setBackWidthValue(float(_borderBackside));
    settings.setBorders(_borderWidths);
    settings.setUseSameWidthsValue(_useSameWidths);
}

MVXEdgeInsets MVXCellBorderSettings::borders() const
{
    if (_borderType == 1)
        return _borderWidths;
    if (_borderType == 0)
        return {};
    const double side = _borderFrame + _borderBackside;
    return {side, side, side, side};
}

bool MVXCellBorderSettings::sameBorderWidths() const
{
    const MVXEdgeInsets &w = _borderWidths;
    // Three exact comparisons link all four sides; 2, 2, 3, 3 (top, left, bottom, right) fails
    // only the last.
    return w.top == w.left && w.bottom == w.right && w.top == w.right;
}
