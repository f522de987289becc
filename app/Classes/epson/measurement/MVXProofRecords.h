#pragma once

#include "epson/measurement/MVXAccelInterface.h"

#include <QString>

#include <memory>
#include <vector>

struct MVXProofLayout;
class QImage;

// The SDK records of a proof run, zeroed and filled from the run's layout.
class MVXProofRecords
{
public:
    // The document record ("Color Chart", `userName`).
    static ACCEL_DocStruct docStruct(const MVXProofLayout &layout, std::int32_t documentNumber,
                                     const QString &userName);
    // The chart of the page's rows; `patchValues` holds 4 bytes per patch (or is null).
    static ACCEL_CreateChartStruct createChartStruct(const MVXProofLayout &layout, const std::uint8_t *patchValues);
    // The number of drying blocks of the page's chart; 0 when the chart has
    // no height or the block height is not positive.
    static std::int32_t dryingBlockCount(const MVXProofLayout &layout);
    static std::vector<ACCEL_ArtificialDryingStruct> dryingStructs(const MVXProofLayout &layout, std::int32_t blocks);
    // The measurement record of `page` (on the heap: it is over a megabyte);
    // null when there is no memory for it.
    static std::unique_ptr<ACCEL_MeasurementStruct> measurementStruct(const MVXProofLayout &layout, std::int32_t page);
    // The label image record of `image` (4 bytes per pixel, rows without gaps).
    static ACCEL_ImageStruct imageStruct(const MVXProofLayout &layout, const QImage &image);
};
