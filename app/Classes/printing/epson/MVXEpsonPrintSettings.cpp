/*
 * Gathers what one Epson run needs from its print configuration into a plain MVXEpsonPrintSettings
 * value. checkConfiguration establishes that the five required objects are present, and
 * fromConfiguration calls it before it uses any of them. The first problem found ends the reading
 * with an error, so a caller gets either complete settings or none. Error codes tell the causes
 * apart: 1 for a missing entry, 2 for the quality's type, 3 for the resolution, 4 and 5 for the
 * page size.
 */
#include "printing/epson/MVXEpsonPrintSettings.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQualityEpson.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include <cmath>

namespace {

platform::Error configurationError(int code, const QString &what)
{
    return {MVXEpsonPrintErrorDomain, code, QStringLiteral("Epson halftone print path: %1").arg(what)};
}

// The missing entries share code 1; only the key in the text tells them apart.
platform::Error missing(const QString &key)
{
    return configurationError(1, QStringLiteral("the print configuration has no \"%1\"").arg(key));
}

} // namespace

platform::Result<void> MVXEpsonPrintSettings::checkConfiguration(const QVariantMap &configuration)
{
    using C = MVXPrintConfiguration;
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(configuration);
    if (!read.printer)
        return missing(C::PrinterKey);
    if (!read.media)
        return missing(C::MediaKey);
    if (!read.quality)
        return missing(C::QualityKey);
    if (!read.paperSource)
        return missing(C::PaperSourceKey);
    if (!read.pageSize)
        return missing(C::PageSizeKey);
    return {};
}

platform::Result<MVXEpsonPrintSettings> MVXEpsonPrintSettings::fromConfiguration(const QVariantMap &configuration,
                                                                                 const MVXPrinterModelEpson &model,
                                                                                 bool printHeadCalibrationCheck)
{
    using C = MVXPrintConfiguration;
    // The objects are only held here; they may be null until the check below has passed, so
    // nothing may be called on them before it.
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(configuration);
    const auto printer = read.printer;
    const auto media = read.media;
    const auto quality = read.quality;
    const auto source = read.paperSource;
    const auto pageSize = read.pageSize;
    if (auto complete = checkConfiguration(configuration); !complete.ok())
        return complete.error();
    // The resolutions, passes and flags below exist on the Epson quality class, so a quality of
    // another class is refused instead of being read with defaults.
    const auto *epsonQuality = dynamic_cast<const MVXPrintQualityEpson *>(quality.get());
    if (epsonQuality == nullptr)
        return configurationError(2, QStringLiteral("the quality \"%1\" is not one of an Epson media").arg(quality->name()));

    MVXEpsonPrintSettings s;
    s.borderless = configuration.value(C::BorderlessKey).toBool();
    s.inputResolution = epsonQuality->inputResolutionForDetailSetting(configuration.value(C::FinestDetailsKey).toBool());
    // Truncated the same way as in MVXEpsonPrintInfo, so margins and paper sizes are counted at
    // the same resolution. A resolution below 1, such as 0.5, becomes 0 and is refused.
    const QSize dots(static_cast<int>(s.inputResolution.width()), static_cast<int>(s.inputResolution.height()));
    if (dots.width() <= 0 || dots.height() <= 0)
        return configurationError(3, QStringLiteral("the quality \"%1\" has no input resolution").arg(quality->name()));
    s.printResolutionH = epsonQuality->horizontalOutputResolution();
    s.printResolutionV = epsonQuality->verticalOutputResolution();
    s.bitsPerColor = epsonQuality->bitsPerColor();
    s.numPrintPasses = epsonQuality->numPrintPasses();
    s.halftoneType = epsonQuality->halftoneType();
    s.microWeaveFlags = epsonQuality->microWeaveFlags();

    s.mediaTypeNumber = media->mediaTypeNumber();
    s.mediaOptions = media->mediaOptions();

    s.paperSourceNumber = source->paperSourceID(s.borderless);
    // Two margin sets are needed in a borderless run: the run's own, which may be negative, and
    // the normal top margin, which addSheetEntries still uses for the trim info and the band
    // limit.
    s.margins = source->marginDots(dots, s.borderless);
    s.normalTopMargin = source->marginDots(dots, false).top;
    s.borderlessLeftMarginMm = source->marginMillimeters(true).left;
    s.rollBased = source->isRollBased();
    s.hasCutter = source->hasCutter();

    s.pageSizeInches = pageSize->sizeInInches();
    // Written as a negated comparison so that NaN is refused along with zero and negative widths.
    if (!(s.pageSizeInches.width() > 0) || !std::isfinite(s.pageSizeInches.width()))
        return configurationError(4, QStringLiteral("the page size \"%1\" has no width").arg(pageSize->name()));
    // A sheet is as long as its page; only roll segments take their length from the document.
    if (!s.rollBased && !(s.pageSizeInches.height() > 0 && std::isfinite(s.pageSizeInches.height())))
        return configurationError(5, QStringLiteral("the page size \"%1\" has no height for the sheet paper source \"%2\"")
                                         .arg(pageSize->name(), source->name()));
    s.pageID = pageSize->pageID();

    s.halftoneOptions = model.htmOptions();
    // This name selects the entry of "ink-set-data" in the options read above.
    s.inkSetName = printer->inkSetName(&model);
    s.printHeadCalibrationCheck = printHeadCalibrationCheck;

    // A missing or non-numeric value reads as 0, which means no automatic cut; missing texts
    // become empty strings. The job ID keeps its default of 0 here.
    s.autoCut = configuration.value(C::AutoCutKey).toInt();
    s.user = configuration.value(C::UserKey).toString();
    s.document = configuration.value(C::DocumentKey).toString();
    s.host = configuration.value(C::HostKey).toString();
    s.product = configuration.value(C::ProductKey).toString();
    s.osVersion = configuration.value(C::OSVersionKey).toString();
    return s;
}
