/*
 * Translates between size tags and cell sizes using one table of presets. Recognising a frame
 * considers only presets in the user's unit, whereas sizing a cell accepts a tag of either unit.
 * Sizes are handled as a short and a long side, and the image's orientation is applied only at the
 * end.
 */
#include "MVXCellUtils.h"

#include "layout/geometry/MVXMeasurementUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Preset
{
    int tag;
    double width; // short side, in the preset's unit
    double height;
    int unit;
};

// Tags are unique across both units and must stay clear of 100, 0 and -1, which have meanings of
// their own. The order here is the order in which tags are offered.
constexpr Preset kPresets[] = {
    {3, 3.5, 5, MVXMeasurementUtils::Inches},  {4, 4, 6, MVXMeasurementUtils::Inches},
    {5, 5, 7, MVXMeasurementUtils::Inches},    {8, 8, 10, MVXMeasurementUtils::Inches},
    {9, 9, 13, MVXMeasurementUtils::Centimeters}, {10, 10, 15, MVXMeasurementUtils::Centimeters},
    {13, 13, 18, MVXMeasurementUtils::Centimeters}, {20, 20, 30, MVXMeasurementUtils::Centimeters},
};

constexpr double kPointsPerCentimeter = MVXMeasurementUtils::PointsPerInch / MVXMeasurementUtils::CentimetersPerInch;

// The same size within `tolerance`, in either orientation.
bool sizesMatch(const QSizeF &a, const QSizeF &b, double tolerance)
{
    const auto near = [tolerance](double x, double y) { return std::fabs(x - y) < tolerance; };
    return (near(a.width(), b.width()) && near(a.height(), b.height()))
           || (near(a.width(), b.height()) && near(a.height(), b.width()));
}

std::optional<Preset> presetForTag(int tag)
{
    for (const Preset &preset : kPresets) {
        if (preset.tag == tag)
            return preset;
    }
    return std::nullopt;
}

} // namespace

QList<int> MVXCellUtils::tagsForCurrentLocale()
{
    const int unit = MVXMeasurementUtils::instance()->measurementToUse();
    QList<int> tags{SizeTagLargest};
    for (const Preset &preset : kPresets) {
        if (preset.unit == unit)
            tags << preset.tag;
    }
    return tags;
}

int MVXCellUtils::sizeTagForFrameOriginalSize(const QRectF &frame, const QSizeF &originalSize)
{
    // Tested first, so an image whose own size happens to be a preset is reported as original.
    if (sizesMatch(frame.size(), originalSize, 1.5))
        return SizeTagOriginal;

    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    const QSizeF frameInUnits(units->pixelsToUnits(frame.width()), units->pixelsToUnits(frame.height()));
    for (const Preset &preset : kPresets) {
        // The tolerance covers the rounding down to whole points done when sizing: 10 × 15 cm
        // becomes 283 × 425 points, which reads back as about 9.98 × 14.99 cm and still matches.
        if (preset.unit == units->measurementToUse() && sizesMatch(frameInUnits, {preset.width, preset.height}, 0.05))
            return preset.tag;
    }
    return SizeTagNone;
}

QSizeF MVXCellUtils::sizeForTagOriginalSizeInRect(int tag, const QSizeF &originalSize, const QRectF &printableRect)
{
    const double ow = originalSize.width();
    const double oh = originalSize.height();
    const double rw = printableRect.width();
    const double rh = printableRect.height();
    const double imageShort = std::min(ow, oh);
    const double imageLong = std::max(ow, oh);

    double shortSide = 0.0;
    double longSide = 0.0;
    if (tag == SizeTagLargest && std::isinf(rh)) {
        // Across the whole roll, as long as the image's proportions ask; an
        // image without a size gets a square rather than an endless cell.
        shortSide = rw;
        longSide = imageShort > 0.0 ? rw * imageLong / imageShort : rw;
    } else if (tag == SizeTagLargest) {
        // Takes the proportions of the printable area, not those of the image.
        shortSide = std::min(rw, rh);
        longSide = std::max(rw, rh);
    } else if (const auto preset = presetForTag(tag)) {
        const double factor = preset->unit == MVXMeasurementUtils::Centimeters ? kPointsPerCentimeter : MVXMeasurementUtils::PointsPerInch;
        shortSide = preset->width * factor;
        longSide = preset->height * factor;
    }
    // SizeTagOriginal ends up here as well, since it is not in the preset table.
    if (shortSide == 0.0 || longSide == 0.0) {
        shortSide = oh > ow ? ow : oh;
        longSide = oh > ow ? oh : ow;
    }

    // Keep the proportion while fitting the long side along the rectangle's longer side.
    const double ratio = longSide / shortSide;
    // An infinite height makes this false, so the roll's width limits the short side and nothing
    // limits the long one.
    const bool landscapeRect = rw > rh;
    const double acrossLimit = landscapeRect ? rh : rw;
    const double alongLimit = landscapeRect ? rw : rh;
    if (shortSide > acrossLimit) {
        shortSide = acrossLimit;
        longSide = shortSide * ratio;
    }
    // Runs after the short side's limit because shrinking that also shortens the long side. For 4
    // × 6 in (288 × 432 points) in a 400 × 300 area, the short side passes, the long side drops to
    // 400 and the short one to 266.67, so a landscape image gets 400 × 266.
    if (longSide > alongLimit) {
        longSide = alongLimit;
        shortSide = longSide / ratio;
    }

    if (oh > ow)
        return QSizeF(std::floor(shortSide), std::floor(longSide));
    return QSizeF(std::floor(longSide), std::floor(shortSide));
}
