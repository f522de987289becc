/*
 * Builds the callable from which a print run gets its encoder, for Epson or for one of two Canon
 * languages. factory() captures the configuration and the source of printer data on the GUI
 * thread; the callable runs later on the run's own thread. For Canon it goes back to the GUI
 * thread for the model, page sizes and cuts before it creates the encoder. A step that fails hands
 * its error back in place of an encoder.
 */
#include "window/printing/MVXDocumentPrintEncoders.h"

#include "printers/manager/MVXManagePrinting.h"
#include "printing/canon/MVXCPCAPrintEncoder.h"
#include "printing/canon/MVXCanonPrintSettings.h"
#include "printing/canon/MVXIVECPrintEncoder.h"
#include "printing/epson/MVXEpsonPrintEncoder.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"

#include "platform/Dispatch.h"

namespace {

using DocumentEncoder = platform::Result<std::shared_ptr<MVXPrintEncoder>>;

// Holds nothing until setPrinters() installs a source. There is no lock, so it is read and written
// on the GUI thread only; runs work on the copy factory() takes.
std::optional<MVXDocumentPrintEncoders::Printers> &installedDocumentPrinters()
{
    static std::optional<MVXDocumentPrintEncoders::Printers> printers;
    return printers;
}

MVXDocumentPrintEncoders::Printers printerManagerPrinters()
{
    // The lambdas put off each manager lookup until they are called, which documentCanonEncoder()
    // does on the GUI thread.
    return {[](const MVXPrinter &printer) {
                return MVXManagePrinting::sharedPrintManager().printerModelWithName(printer);
            },
            [] { return MVXManagePrinting::sharedPrintManager().allPageSizes(); },
            QString()};
}

// Whether any page of the run has automatic cut positions (GUI thread).
bool runHasAutomaticCuts(const QVariantMap &configuration, MVXPrintDataSource &pages)
{
    // The cuts are looked up by document page index, from the start of the run's range; an empty
    // range has none.
    const MVXPageRange range = MVXPrintConfiguration::fromDictionary(configuration).pageRange;
    for (qsizetype i = 0; i < range.length; ++i) {
        if (!pages.cuttingPositions(range.location + i).isEmpty())
            return true;
    }
    return false;
}

DocumentEncoder documentCanonEncoder(MVXPrintOperation::Path path, const MVXPrinter &printer,
                                     const QVariantMap &configuration, MVXPrintDataSource &pages,
                                     const MVXDocumentPrintEncoders::Printers &printers)
{
    // Filled by reference from the GUI thread, which works because the call below returns only
    // when its block has finished. The GUI thread must not itself be waiting for this run, or
    // neither could go on.
    std::shared_ptr<MVXPrinterModel> model;
    QList<std::shared_ptr<MVXPageSize>> pageSizeTable;
    bool automaticCuts = false;
    // The printer manager and the pages live on the GUI thread.
    platform::performOnMainThreadAndWait([&] {
        model = printers.modelForPrinter(printer);
        pageSizeTable = printers.pageSizeTable();
        automaticCuts = runHasAutomaticCuts(configuration, pages);
    });
    auto read = MVXCanonPrintSettings::fromConfiguration(configuration, model.get(), std::move(pageSizeTable));
    if (!read.ok())
        return read.error();
    MVXCanonPrintSettings settings = *read;
    // The cuts come from the pages and the compressor path from the printer source, so both are
    // set after the configuration has been read.
    settings.hasAutomaticCuts = automaticCuts;
    settings.compressorPath = printers.compressorPath;
    // Any path but CanonIVEC gets the CPCA encoder; Epson does not get here, as factory() handles
    // it first.
    if (path == MVXPrintOperation::Path::CanonIVEC)
        return MVXIVECPrintEncoder::create(settings);
    return MVXCPCAPrintEncoder::create(settings);
}

} // namespace

void MVXDocumentPrintEncoders::setPrinters(std::optional<Printers> printers)
{
    installedDocumentPrinters() = std::move(printers);
}

MVXPrintOperation::EncoderFactory MVXDocumentPrintEncoders::factory(const QVariantMap &configuration,
                                                                    MVXPrintDataSource &pages)
{
    // Taken by value, so a later setPrinters() does not change a run already prepared.
    const Printers printers = installedDocumentPrinters().value_or(printerManagerPrinters());
    return [configuration, &pages, printers](MVXPrintOperation::Path path,
                                             const MVXPrinter &printer) -> DocumentEncoder {
        if (path != MVXPrintOperation::Path::Epson)
            return documentCanonEncoder(path, printer, configuration, pages, printers);
        auto epson = MVXEpsonPrintEncoder::create(configuration);
        if (!epson.ok())
            return epson.error();
        return std::shared_ptr<MVXPrintEncoder>(*epson);
    };
}
