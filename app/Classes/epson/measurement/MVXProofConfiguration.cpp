/*
 * Turns a print configuration and a printer model into the flat values of a proof run. Printer,
 * quality and page size are required, and the first check that fails ends the call with an error,
 * so no half-filled result gets out. Media, paper source and the job's texts are optional and
 * leave their defaults. The job's texts are read from the raw map, the other parts of the
 * configuration through the parsed MVXPrintConfiguration.
 */
#include "epson/measurement/MVXProofConfiguration.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityEpson.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include <cmath>

namespace {

// The codes tell the cases apart: 1 for a missing key, 2 for a quality of another kind, 3 for no
// usable input resolution, 4 for no usable page width.
platform::Error proofConfigurationError(int code, const QString &what)
{
    return {MVXProofErrorDomain, code, QStringLiteral("Proof run: %1").arg(what)};
}

platform::Error missingForProof(const QString &key)
{
    return proofConfigurationError(1, QStringLiteral("the print configuration has no \"%1\"").arg(key));
}

bool positiveAndFinite(double value)
{
    // NaN fails the comparison and infinity the second test, so both are refused like zero.
    return value > 0 && std::isfinite(value);
}

} // namespace

platform::Result<MVXProofConfiguration> MVXProofConfiguration::fromPrintConfiguration(const QVariantMap &configuration,
                                                                                      const MVXPrinterModelEpson &model)
{
    using C = MVXPrintConfiguration;
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(configuration);
    const auto printer = read.printer;
    if (!printer)
        return missingForProof(C::PrinterKey);
    const auto quality = read.quality;
    if (!quality)
        return missingForProof(C::QualityKey);
    const auto pageSize = read.pageSize;
    if (!pageSize)
        return missingForProof(C::PageSizeKey);
    // The resolutions and the bit depth below are read through the Epson class, so a quality of
    // another class ends here.
    const auto *epsonQuality = dynamic_cast<const MVXPrintQualityEpson *>(quality.get());
    if (epsonQuality == nullptr)
        return proofConfigurationError(
            2, QStringLiteral("the quality \"%1\" is not one of an Epson media").arg(quality->name()));

    // `htmSetup` is not set in this function and keeps its standard() default.
    MVXProofConfiguration p;
    p.printerModel = printer->fullModelName();
    p.deviceURI = printer->deviceURI();
    p.htmConfig = model.htmConfig();
    p.inkSetName = printer->inkSetName(&model);
    p.printerAddress = printer->address();
    // A missing option gives an invalid QVariant here, not an error.
    p.printColorFormat = model.htmOptions().value(QStringLiteral("print-color-format"));
    p.prooferOptions = model.prooferOptions();

    // Charts and labels are drawn at the resolution of the normal details.
    p.inputResolution = epsonQuality->inputResolutionForDetailSetting(false);
    if (!positiveAndFinite(p.inputResolution.width()) || !positiveAndFinite(p.inputResolution.height()))
        return proofConfigurationError(
            3, QStringLiteral("the quality \"%1\" has no input resolution").arg(quality->name()));
    p.printResolutionH = epsonQuality->horizontalOutputResolution();
    p.printResolutionV = epsonQuality->verticalOutputResolution();
    p.bitsPerColor = epsonQuality->bitsPerColor();

    if (const auto media = read.media)
        p.mediaTypeNumber = media->mediaTypeNumber();

    // Proof pages are never borderless.
    if (const auto source = read.paperSource) {
        p.hasPaperSource = true;
        p.paperSourceType = source->type();
        const MVXMargins margins = source->marginMillimeters(false);
        // Filled by position as top, left, bottom, right, so this order has to match the fields of
        // MVXProofMargins.
        p.paperSourceMarginsMM = {margins.top, margins.left, margins.bottom, margins.right};
        p.paperSourceNumber = source->paperSourceID(false);
    }

    const QSizeF size = pageSize->sizeInMillimeters();
    if (!positiveAndFinite(size.width()))
        return proofConfigurationError(4, QStringLiteral("the page size \"%1\" has no width").arg(pageSize->name()));
    p.unboundedHeight = pageSize->isUnbounded();
    // A roll 610 mm wide without a fixed height becomes 610 x 0, and `unboundedHeight` tells that
    // this 0 is not a measured height.
    p.pageSizeMM = QSizeF(size.width(), p.unboundedHeight ? 0.0 : size.height());
    p.pageID = pageSize->pageID();

    // Absent texts stay null: they are left out of what the plug-in gets.
    const auto text = [&configuration](const QString &key) { return configuration.value(key).toString(); };
    p.printerUser = text(C::UserKey);
    p.printerDocument = text(C::DocumentKey);
    p.printerHost = text(C::HostKey);
    p.printerProduct = text(C::ProductKey);
    p.printerOSVersion = text(C::OSVersionKey);
    return p;
}
