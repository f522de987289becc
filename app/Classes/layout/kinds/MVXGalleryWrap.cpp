/*
 * Gives a section and its cells gallery-wrap borders, turns the cells to right angles and fits
 * them into their pages. The angle helpers serve that pass: a turn close to a right angle is kept,
 * another is snapped. Borders are set first, because the fitting measures each cell with them.
 */
#include "MVXGalleryWrap.h"

#include "layout/geometry/MVXRectTools.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"

#include "platform/Assert.h"

#include <cmath>

namespace {

constexpr double tolerance = 0.0001;

} // namespace

double MVXGalleryWrap::normalizedDegrees(double degrees)
{
    const double remainder = std::fmod(degrees, 360.0);
    return remainder < 0.0 ? remainder + 360.0 : remainder;
}

bool MVXGalleryWrap::isAngle90Or270(double degrees)
{
    // The sign is dropped, so -90 is found as 90.
    const double a = std::abs(std::fmod(degrees, 360.0));
    return std::abs(a - 90.0) < tolerance || std::abs(a - 270.0) < tolerance;
}

bool MVXGalleryWrap::isAngle0Or180(double degrees)
{
    const double a = std::abs(std::fmod(degrees, 360.0));
    return a < tolerance || std::abs(a - 180.0) < tolerance;
}

bool MVXGalleryWrap::isRightAngleMultiple(double degrees)
{
    return isAngle90Or270(degrees) || isAngle0Or180(degrees);
}

double MVXGalleryWrap::snapToRightAngle(double degrees)
{
    // 100 leaves 10 and snaps to 90; 135 leaves 45 and goes up to 180; 350 goes up to 360, which
    // becomes 0.
    const double remainder = std::fmod(degrees, 90.0);
    return normalizedDegrees(remainder >= 45.0 ? degrees - remainder + 90.0 : degrees - remainder);
}

void MVXGalleryWrap::prepareSection(MVXSection *section)
{
    FOLVIO_ASSERT(section, return);
    MVXCellBorderSettings sectionBorder = section->borderSettings();
    if (!sectionBorder.isGalleryWrap()) {
        sectionBorder.initDefaultGalleryWrap();
        section->setBorderSettings(sectionBorder);
    }
    for (MVXPage *page : section->pages()) {
        const QRectF printable = page->getConstrainingRect();
        for (MVXCell *cell : page->cells()) {
            MVXCellBorderSettings border = cell->borderSettings();
            // A cell that already has a wrap keeps its own settings.
            if (!border.isGalleryWrap()) {
                border.initDefaultGalleryWrap();
                cell->setBorderSettings(border);
            }
            double rotation = double(cell->rotationValue());
            if (!isRightAngleMultiple(rotation))
                rotation = double(float(snapToRightAngle(rotation)));
            const QRectF outline = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(
                cell->frameIncludingBorders(), rotation, printable);
            // The fitted outline includes the borders, so it is converted to the cell's frame
            // before being stored. The z value is passed back unchanged.
            cell->setFrameAndRotationAndZ(cell->frameForFixedAreaRotatedByDegrees(outline, rotation), rotation,
                                          cell->zValue());
        }
    }
}
