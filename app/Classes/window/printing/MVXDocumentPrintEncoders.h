#pragma once

#include "printing/operation/MVXPrintOperation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MVXPageSize;
class MVXPrintDataSource;
class MVXPrinter;
class MVXPrinterModel;

// The printer languages a document's print run prints with: the Epson
// halftone plug-in, or for a Canon printer the CPCA or IVEC encoder set up
// from the print configuration, the printer's model (its device handle and
// ink set) and the page-size table of the printer manager.
class MVXDocumentPrintEncoders
{
public:
    // Where the encoders find the printers' models and page sizes: by default
    // the printer manager's (asked on the GUI thread) and the installed
    // raster compressor.
    struct Printers
    {
        std::function<std::shared_ptr<MVXPrinterModel>(const MVXPrinter &)> modelForPrinter;
        std::function<QList<std::shared_ptr<MVXPageSize>>()> pageSizeTable;
        // The IVEC raster compression library; empty for the installed one.
        QString compressorPath;
    };

    MVXDocumentPrintEncoders() = delete;

    // Replaces the printer manager as the source of models and page sizes
    // (GUI thread; until it is called again with none).
    static void setPrinters(std::optional<Printers> printers);

    // The encoder factory of a run printing `pages` (which must outlive the
    // run) with `configuration`. GUI thread; the factory runs on the run's thread.
    static MVXPrintOperation::EncoderFactory factory(const QVariantMap &configuration, MVXPrintDataSource &pages);
};
