#pragma once

#include "platform/Error.h"
#include "printers/papersources/MVXMargins.h"

#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class MVXPrinterModelEpson;

// The error domain of the Epson halftone print path.
inline const QString MVXEpsonPrintErrorDomain = QStringLiteral("folvio.epson");

// What the Epson print path takes from the printer, media, quality, paper source,
// page size and print settings of one run, read once before it builds the
// halftone plug-in's dictionaries (MVXEpsonPrintInfo).
struct MVXEpsonPrintSettings
{
    // Quality: the input resolution for the finest-details choice (dots per
    // inch, as the quality answers it), the output resolution, colour depth,
    // passes, halftone type and micro-weave flags.
    QSizeF inputResolution;
    quint64 printResolutionH = 0;
    quint64 printResolutionV = 0;
    quint64 bitsPerColor = 0;
    quint64 numPrintPasses = 0;
    quint64 halftoneType = 0;
    quint64 microWeaveFlags = 0;

    // Media: its type number (from the definition, passed on unchanged, may be
    // invalid) and its advanced settings ("duty", "paper-thickness", ...).
    QVariant mediaTypeNumber;
    QVariantMap mediaOptions;

    // Paper source, for the borderless choice of the run: its number, the
    // margins in dots at the input resolution (negative: beyond the paper's
    // edge), the top margin in dots when not borderless, and the left margin in
    // millimetres when borderless.
    quint64 paperSourceNumber = 0;
    MVXDotMargins margins;
    qint64 normalTopMargin = 0;
    double borderlessLeftMarginMm = 0;
    bool borderless = false;
    bool rollBased = false;
    bool hasCutter = false;

    // Page size in inches and the printer's page ID for it, if any.
    QSizeF pageSizeInches;
    std::optional<int> pageID;

    // Printer model: its halftone options ("print-color-format",
    // "extended-options_value", "borderless-extended-options_value",
    // "default-gamma", "ink-set-data"), the printer's ink set, and whether the
    // halftone client wants the print-head calibration step.
    QVariantMap halftoneOptions;
    QString inkSetName;
    bool printHeadCalibrationCheck = false;

    // Print settings: automatic cutting on rolls (0 off, 1 cut, 2 and 3 the cut
    // types 1 and 2), and the job's texts and CUPS job ID.
    int autoCut = 0;
    qint64 jobID = 0;
    QString user;
    QString document;
    QString host;
    QString product;
    QString osVersion;

    // Whether the configuration holds the printer, media, quality, paper
    // source and page size; an error naming the first one missing.
    static platform::Result<void> checkConfiguration(const QVariantMap &configuration);
    // The settings of a run from its print configuration (MVXPrintConfiguration) and the printer's
    // model (the CUPS job ID comes later); an error naming what is missing or
    // unusable. `printHeadCalibrationCheck`: the halftone client's answer.
    static platform::Result<MVXEpsonPrintSettings> fromConfiguration(const QVariantMap &configuration,
                                                                     const MVXPrinterModelEpson &model,
                                                                     bool printHeadCalibrationCheck);
};
