/*
 * Translates a layout into the plain structures that the SDK calls take. Each builder starts from
 * a zeroed structure, so a field that is not assigned reaches the SDK as 0. Lengths pass through
 * hundredths(), and the builders share the helpers for patch height and first row centre, which
 * keeps chart, drying and measurement positions in step. The builders keep no state, but some
 * records hold borrowed pointers, so the caller has to keep the patch values or the image alive
 * while a record is in use.
 */
#include "MVXProofRecords.h"

#include "epson/measurement/MVXAccelDocument.h"
#include "epson/measurement/MVXAccelText.h"
#include "epson/measurement/MVXProofLayout.h"

#include <QImage>

#include <new>

namespace {

constexpr std::int32_t unit = MVXAccelDocument::measurementUnits();

std::int32_t patchHeight(const MVXProofLayout &layout)
{
    return MVXProofLayout::hundredths(layout.patchSizeMM.height());
}

// The centre of the first patch row below the chart's top margin, in 0.01 mm.
std::int32_t firstRowCentre(const MVXProofLayout &layout)
{
    // With a top margin of 40 mm and patches of 12 mm this gives 4000 + 1200 / 2 = 4600.
    return MVXProofLayout::hundredths(layout.chartMarginsMM.top) + patchHeight(layout) / 2;
}

} // namespace

ACCEL_DocStruct MVXProofRecords::docStruct(const MVXProofLayout &layout, std::int32_t documentNumber,
                                           const QString &userName)
{
    ACCEL_DocStruct d{};
    d.version = 1;
    d.documentNumber = documentNumber;
    d.unit = unit;
    d.kind = 2;
    d.pageWidth = MVXProofLayout::hundredths(layout.pageSizeMM.width());
    d.pageHeight = MVXProofLayout::hundredths(layout.pageSizeMM.height());
    // Label resolution and page size are filled in for action 2 alone; with action 1 they stay 0
    // although labelFlag is set.
    if (layout.labelAction == 2) {
        d.labelResolutionX = std::int32_t(layout.inputResolution.width());
        d.labelResolutionY = std::int32_t(layout.inputResolution.height());
        d.labelPageWidth = d.pageWidth;
        d.labelPageHeight = d.pageHeight;
    }
    d.documentNameLength = MVXAccelText::copyInto(QStringLiteral("Color Chart"), d.documentName, sizeof d.documentName);
    d.userNameLength = MVXAccelText::copyInto(userName, d.userName, sizeof d.userName);
    d.sixty = 60;
    d.firstFlag = layout.measurementAction == 1 ? 0 : 1;
    // The two drying values exclude each other, and the default dryAction of 3 leaves both at 0.
    d.airDrying = layout.dryAction == 2 ? 30 : 0;
    d.fanDrying = layout.dryAction == 1 ? 60 : 0;
    d.measureFlag = layout.measurementAction == 0 || layout.measurementAction == 1 ? 1 : 0;
    d.labelFlag = layout.labelAction == 1 || layout.labelAction == 2 ? 1 : 0;
    d.applicationLabel = layout.labelAction == 1 ? 1 : 0;
    return d;
}

ACCEL_CreateChartStruct MVXProofRecords::createChartStruct(const MVXProofLayout &layout,
                                                           const std::uint8_t *patchValues)
{
    ACCEL_CreateChartStruct c{};
    c.version = 1;
    c.unit = unit;
    c.kind = 2;
    // The row count must already be trimmed to the current page: 20 columns and 5 rows make 100
    // patches, and the value buffer has to match that at 4 bytes each.
    c.patchCount = layout.patchCountX * layout.patchRowsInChart;
    c.resolutionX = std::int32_t(layout.inputResolution.width());
    c.resolutionY = std::int32_t(layout.inputResolution.height());
    c.patchWidth = MVXProofLayout::hundredths(layout.patchSizeMM.width());
    c.patchHeight = patchHeight(layout);
    c.background[0] = 255;
    c.background[1] = 255;
    c.background[2] = 255;
    c.patchCountX = layout.patchCountX;
    const MVXProofMargins &page = layout.pageMarginsMM;
    // Page margins go in as top, left, bottom, right, while the chart margins below go in as top,
    // bottom, left, right. Mixing up the two orders would shift the chart without any error.
    const std::int32_t pageMargins[4] = {MVXProofLayout::hundredths(page.top), MVXProofLayout::hundredths(page.left),
                                         MVXProofLayout::hundredths(page.bottom),
                                         MVXProofLayout::hundredths(page.right)};
    for (int i = 0; i < 4; ++i) {
        c.pageMargins[i] = pageMargins[i];
        c.pageMarginsAgain[i] = pageMargins[i];
    }
    c.pageWidth = MVXProofLayout::hundredths(layout.pageSizeMM.width());
    c.pageHeight = MVXProofLayout::hundredths(layout.pageSizeMM.height());
    const MVXProofMargins &chart = layout.chartMarginsMM;
    c.chartMargins[0] = MVXProofLayout::hundredths(chart.top);
    c.chartMargins[1] = MVXProofLayout::hundredths(chart.bottom);
    c.chartMargins[2] = MVXProofLayout::hundredths(chart.left);
    c.chartMargins[3] = MVXProofLayout::hundredths(chart.right);
    c.twoFiftySix = 256;
    c.patchValues = patchValues;
    c.bytesPerPatch = 4;
    c.one148 = 1;
    return c;
}

std::int32_t MVXProofRecords::dryingBlockCount(const MVXProofLayout &layout)
{
    // Widened to 64 bits before multiplying, so a large row count cannot overflow the product.
    const std::int64_t chartHeight = std::int64_t(patchHeight(layout)) * layout.patchRowsInChart;
    // A block height of 0 (a definition may say so) would divide by zero.
    if (chartHeight <= 0 || layout.dryBlockHeight <= 0)
        return 0;
    // Rounds up, so a partly filled last block still counts: 5 rows of 1200 give 6000 and one
    // block of 10000, while 9 rows give 10800 and two blocks.
    return std::int32_t((chartHeight + layout.dryBlockHeight - 1) / layout.dryBlockHeight);
}

std::vector<ACCEL_ArtificialDryingStruct> MVXProofRecords::dryingStructs(const MVXProofLayout &layout,
                                                                         std::int32_t blocks)
{
    // A count of 0 or less yields an empty vector and skips the loop, so the division by blocks
    // below is never reached with 0.
    std::vector<ACCEL_ArtificialDryingStruct> records(std::size_t(std::max(blocks, 0)));
    for (std::int32_t i = 0; i < blocks; ++i) {
        ACCEL_ArtificialDryingStruct &r = records[std::size_t(i)];
        r.version = 1;
        r.unit = unit;
        // The total time is shared out by integer division, so a remainder is dropped: 150 seconds
        // over 4 blocks gives 37 each.
        r.seconds = layout.dryingTimeSeconds / blocks;
        r.duty = layout.dryDuty;
        // Blocks step down the page from the first row centre: 4600, then 14600 with the default
        // block height.
        r.position = firstRowCentre(layout) + i * layout.dryBlockHeight;
    }
    return records;
}

std::unique_ptr<ACCEL_MeasurementStruct> MVXProofRecords::measurementStruct(const MVXProofLayout &layout,
                                                                            std::int32_t page)
{
    std::unique_ptr<ACCEL_MeasurementStruct> m(new (std::nothrow) ACCEL_MeasurementStruct{});
    if (!m)
        return nullptr;
    m->version = 1;
    m->pageNumber = page;
    m->unit = unit;
    m->one16 = 1;
    // Action 2 prints without measuring: the page still gets its record, but measure and
    // chartCount stay 0.
    if (layout.measurementAction == 2)
        return m;
    m->measure = 1;
    m->chartCount = 1;
    ACCEL_MeasurementChartStruct &chart = m->charts[0];
    chart.one4 = 1;
    chart.patchCountX = layout.patchCountX;
    chart.patchRows = layout.patchRowsInChart;
    chart.patchWidth = MVXProofLayout::hundredths(layout.patchSizeMM.width());
    chart.patchHeight = patchHeight(layout);
    chart.left = MVXProofLayout::hundredths(layout.chartMarginsMM.left);
    chart.firstRowCentre = firstRowCentre(layout);
    chart.one36 = 1;
    return m;
}

ACCEL_ImageStruct MVXProofRecords::imageStruct(const MVXProofLayout &layout, const QImage &image)
{
    ACCEL_ImageStruct r{};
    r.version = 1;
    r.unit = unit;
    r.kind = 2;
    r.bytesPerPixel = 4;
    r.resolutionX = std::int32_t(layout.inputResolution.width());
    r.resolutionY = std::int32_t(layout.inputResolution.height());
    r.width = image.width();
    r.height = image.height();
    // Holds for 32-bit pixel formats, whose rows need no padding; another format would make this
    // disagree with the real row length.
    r.bytesPerRow = 4 * image.width();
    r.offsetX = layout.labelOffsetX;
    r.offsetY = layout.labelOffsetY;
    // Borrowed from the image without a copy, so the image must outlive the record.
    r.pixels = image.constBits();
    r.pixelsLength = std::uint64_t(image.sizeInBytes());
    return r;
}
