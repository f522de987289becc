#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QColor>

class MVXBorderSettings;

// The border of a cell as a plain value that palettes, layouts and views pass
// around, edit and compare without touching the store. Types: 0 no border,
// 1 a border with its own width on each side, greater than 1 a gallery wrap
// (the image continues over a frame band and a back side band on every side;
// 3 is the default wrap). Lengths in points.
class MVXCellBorderSettings
{
public:
    // The defaults of initDefault().
    MVXCellBorderSettings() = default;

    // Resets to no border: type 0, opaque black, everything else 0, same widths.
    void initDefault();
    // Resets to the default gallery wrap: type 3, opaque black, frame 56.69,
    // back side 28.34, widths 0, same widths.
    void initDefaultGalleryWrap();
    // The border of a cell that has none of its own: the default wrap in a
    // gallery-wrap layout, no border otherwise.
    static MVXCellBorderSettings defaultsForLayout(bool galleryWrap);

    // Copies the entity's values; the widths are its borders(), so they depend on its type.
    void readFromBorderSettings(const MVXBorderSettings &settings);
    // Writes the values into the entity (the widths from borderWidths()).
    void writeToBorderSettings(MVXBorderSettings &settings) const;

    int borderType() const { return _borderType; }
    void setBorderType(int type) { _borderType = type; }
    // Of a type-1 border and of a type-2 wrap.
    QColor borderColor() const { return _borderColor; }
    void setBorderColor(const QColor &color) { _borderColor = color; }
    // How far the border overlaps the cell's content; for the views only.
    double borderOverlap() const { return _borderOverlap; }
    void setBorderOverlap(double overlap) { _borderOverlap = overlap; }
    double borderFrame() const { return _borderFrame; }
    void setBorderFrame(double width) { _borderFrame = width; }
    double borderBackside() const { return _borderBackside; }
    void setBorderBackside(double width) { _borderBackside = width; }
    // The sides of a type-1 border.
    MVXEdgeInsets borderWidths() const { return _borderWidths; }
    void setBorderWidths(const MVXEdgeInsets &widths) { _borderWidths = widths; }
    // The border palette's switch: one width for all four sides.
    bool useSameWidths() const { return _useSameWidths; }
    void setUseSameWidths(bool same) { _useSameWidths = same; }

    // How much the border grows the cell: the widths for type 1, nothing for
    // type 0, frame plus back side on every side otherwise.
    MVXEdgeInsets borders() const;
    // All four widths equal, compared exactly.
    bool sameBorderWidths() const;
    bool isGalleryWrap() const { return _borderType > 1; }

    friend bool operator==(const MVXCellBorderSettings &, const MVXCellBorderSettings &) = default;

private:
    static QColor opaqueBlack() { return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f); }

    int _borderType = 0;
    QColor _borderColor = opaqueBlack();
    double _borderOverlap = 0.0;
    double _borderFrame = 0.0;
    double _borderBackside = 0.0;
    MVXEdgeInsets _borderWidths;
    bool _useSameWidths = true;
};
