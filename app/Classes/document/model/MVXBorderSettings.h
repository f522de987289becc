#pragma once

#include "MOGenerated/MVXBorderSettings.h"
#include "document/model/MVXCellBorderSettings.h"
#include "layout/geometry/MVXEdgeInsets.h"

#include <memory>

// Stored border settings: a section's for all its cells, or a cell's own.
// The value form, MVXCellBorderSettings, is what the rest of the program
// edits; borderSettings() and setToBorderSettings() convert.
class MVXBorderSettings : public gen::MVXBorderSettings
{
public:
    using gen::MVXBorderSettings::MVXBorderSettings;

    // An entity holding `settings` that belongs to no context, so that
    // reading the border of a cell or section that has none stores nothing.
    // It is never saved; writing a border inserts an entity of its own.
    static std::unique_ptr<MVXBorderSettings> makeDetached(const MVXCellBorderSettings &settings);

    // How much the border grows the cell (top, left, bottom, right): the four
    // sides for type 1, nothing for type 0, frameWidth + backWidth (added in
    // single precision) on every side for any other type.
    MVXEdgeInsets borders() const;
    // The same insets: the overlap does not enter them.
    MVXEdgeInsets bordersWithOverlap() const { return borders(); }
    // Stores top, left, right and bottom, in this order, in single precision.
    void setBorders(const MVXEdgeInsets &insets);
    MVXCellBorderSettings borderSettings() const;
    void setToBorderSettings(const MVXCellBorderSettings &settings);
    bool isGalleryWrap() const { return borderTypeValue() > 1; }
};
