#pragma once

#include "MVXEpsonHTM/MVXEpsonHTM.h"
#include "epson/measurement/MVXProofLayout.h"
#include "platform/Error.h"

#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class MVXPrinterModelEpson;

// The error domain of a proof run's configuration.
inline const QString MVXProofErrorDomain = QStringLiteral("folvio.epson.measurement");

// What a proof run reads of its print configuration (printer, quality, media,
// paper source, page size and the job's texts), read once when the run is
// made.
struct MVXProofConfiguration
{
    // Printer: full model name and device URI of the measurement connection;
    // the halftone configuration, ink set and address of the halftone client;
    // its "print-color-format" halftone option and SpectroProofer options
    // ("drying-block-height" in cm, "measurement" settings by name).
    QString printerModel;
    QString deviceURI;
    QVariantMap htmConfig;
    QString inkSetName;
    QString printerAddress;
    QVariant printColorFormat;
    QVariantMap prooferOptions;
    MVXEpsonHTMSetup htmSetup = MVXEpsonHTMSetup::standard();

    // Quality: input resolution for the normal detail setting (dpi), output
    // resolution and bits per colour.
    QSizeF inputResolution;
    quint64 printResolutionH = 0;
    quint64 printResolutionV = 0;
    quint64 bitsPerColor = 0;

    // Media type number, passed on as stored.
    QVariant mediaTypeNumber;

    // Paper source: none, or its type ("roll", "sheet"), bordered margins in
    // mm and Epson number.
    bool hasPaperSource = false;
    QString paperSourceType;
    MVXProofMargins paperSourceMarginsMM;
    quint64 paperSourceNumber = 0;

    // Page size in mm; a roll's unbounded height; the printer's page id.
    QSizeF pageSizeMM;
    bool unboundedHeight = false;
    std::optional<int> pageID;

    // Texts of the job ("PrinterUser", "PrinterDocument", "PrinterHost",
    // "PrinterProduct", "PrinterOSVersion"); null when absent.
    QString printerUser;
    QString printerDocument;
    QString printerHost;
    QString printerProduct;
    QString printerOSVersion;

    // What a run reads of the print configuration `configuration`
    // (MVXPrintConfiguration) and the printer's `model`. The printer, an Epson
    // quality with an input resolution and a page size with a width are
    // needed (an error names the first that is missing or unusable); without
    // media or paper source their values stay unset.
    static platform::Result<MVXProofConfiguration> fromPrintConfiguration(const QVariantMap &configuration,
                                                                          const MVXPrinterModelEpson &model);
};
