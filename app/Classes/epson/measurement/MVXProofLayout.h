#pragma once

#include <QSizeF>

#include <cstdint>

// Margins in millimetres.
struct MVXProofMargins
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// The geometry and actions of a proof run that its SDK records carry.
struct MVXProofLayout
{
    std::int32_t patchCountX = 20;
    std::int32_t patchRowsInChart = 0;
    std::int32_t dryAction = 3;
    std::int32_t measurementAction = 0;
    std::int32_t labelAction = 1;
    std::int32_t dryDuty = 75;
    std::int32_t dryingTimeSeconds = 150;
    std::int32_t dryBlockHeight = 10000;   // 0.01 mm
    QSizeF inputResolution;                // dots per inch
    QSizeF pageSizeMM;
    MVXProofMargins pageMarginsMM;         // of the paper source
    QSizeF patchSizeMM{7, 12};
    MVXProofMargins chartMarginsMM{40, 3, 29, 3};
    std::int32_t labelOffsetX = 0;         // 0.01 mm
    std::int32_t labelOffsetY = 0;

    // Millimetres as the SDK's 0.01 mm: the integer part of mm × 100 + 0.5.
    static std::int32_t hundredths(double millimetres);
    // Millimetres as pixels at `dotsPerInch`.
    static double pixels(double millimetres, double dotsPerInch) { return millimetres / 25.4 * dotsPerInch; }

    // The patch rows that fit between the margins of one page (0 when none do).
    std::int32_t rowsPerPage() const;
    // The page in pixels at the input resolution, and its printable area.
    QSizeF pageSizePixels() const;
    QSizeF printAreaPixels() const;
};
