/*
 * Turns a compact table of printer definitions into flat vendor, model and id rows, and answers
 * look-ups and download addresses from them. The rows are built once, on the first call that needs
 * them, and getPrinterDefs scans them for the other look-ups. A download address is the found
 * row's id made into an archive name and joined to the server folder; a model without a row ends
 * as an empty URL.
 */
#include "MVXPrinterCatalog.h"

#include "printers/support/MVXDownloadServers.h"
#include "printers/support/MVXSupportDirectories.h"

#include <initializer_list>

namespace {

// The models one printer definition serves, in the order the table lists them.
struct Definition
{
    const char *vendor;
    const char *id;
    std::initializer_list<const char *> models;
};

// Each entry unfolds into one row per model, so the Epson_3880 entry gives three rows with the
// same id. The order here becomes the row order. The strings are read as Latin-1 when the rows are
// made, so a name outside that set would come out garbled.
const Definition kDefinitions[] = {
    {"EPSON", "Epson_3880", {"Stylus Pro 3880", "Stylus Pro 3890", "PX-5002"}},
    {"EPSON", "Epson_4880", {"Stylus Pro 4880", "PX-6550", "Stylus Pro 4880C"}},
    {"EPSON", "Epson_4900", {"Stylus Pro 4900", "PX-H6000", "Stylus Pro 4910"}},
    {"EPSON", "Epson_SC-P800", {"SC-P800 Series", "SC-PX3V"}},
    {"EPSON", "Epson_SC-P5000", {"SC-P5000 Series", "SC-P5070", "SC-P5080", "SC-P5050"}},
    {"EPSON", "Epson_R3000", {"Stylus Photo R3000", "PX-5V"}},
    {"EPSON", "Epson_R2880", {"Stylus Photo R2880", "PX-5600"}},
    {"EPSON", "Epson_SC-P600", {"SC-P600 Series", "SC-PX5V"}},
    {"EPSON", "Epson_9890_7890",
     {"Stylus Pro 7890", "PX-H7000", "Stylus Pro 7908", "Stylus Pro 9890", "PX-H9000", "Stylus Pro 9908"}},
    {"EPSON", "Epson_9900_7900",
     {"Stylus Pro 7900", "PX-H8000", "Stylus Pro 7910", "Stylus Pro 9900", "PX-H10000", "Stylus Pro 9910"}},
    {"EPSON", "Epson_SC-P9000_P7000", {"SC-P7000 Series", "SC-P9000 Series"}},
    {"EPSON", "Epson_SC-P8000_P6000", {"SC-P6000 Series", "SC-P8000 Series"}},
    {"EPSON", "Epson_11880", {"Stylus Pro 11880", "PX-20000", "Stylus Pro 11880C"}},
    {"CANON", "Canon_1000_500", {"PRO-1000 series", "PRO-500 series"}},
    {"CANON", "Canon_5100", {"zAV5100"}},
    {"CANON", "Canon_63x0", {"zAV6300", "zAV6350"}},
    {"CANON", "Canon_6300S", {"zAV6300S"}},
    {"CANON", "Canon_64x0", {"zAV6400", "zAV6410", "zAV6450", "zAV6460"}},
    {"CANON", "Canon_6400S", {"zAV6400S", "zAV6410S"}},
    {"CANON", "Canon_8300", {"zAV8300", "zAV8310"}},
    {"CANON", "Canon_8300S", {"zAV8300S", "zAV8310S"}},
    {"CANON", "Canon_8400", {"zAV8400", "zAV8410"}},
    {"CANON", "Canon_8400S", {"zAV8400S", "zAV8410S"}},
    {"CANON", "Canon_9400", {"zAV9400", "zAV9410"}},
    {"CANON", "Canon_9400S", {"zAV9400S", "zAV9410S"}},
};

// The server's folder of printer files.
const QString kPrinterFolderPath = QStringLiteral("/download/folvio/printer");

} // namespace

const QList<MVXPrinterCatalog::Row> &MVXPrinterCatalog::supportedPrinters()
{
    // A function-local static: the lambda runs once, even when several threads make the first call
    // together, and the reference handed out stays valid until the program ends.
    static const QList<Row> rows = [] {
        QList<Row> table;
        for (const Definition &definition : kDefinitions) {
            for (const char *model : definition.models)
                table.append({QLatin1String(definition.vendor), QLatin1String(model), QLatin1String(definition.id)});
        }
        return table;
    }();
    return rows;
}

std::optional<MVXPrinterCatalog::Row> MVXPrinterCatalog::getPrinterDefs(const QString &vendor, const QString &model)
{
    // An empty vendor or model is turned away before the table is built or scanned.
    if (vendor.isEmpty() || model.isEmpty())
        return std::nullopt;
    // Case is folded for the vendor alone: "epson" with "PX-5V" finds Epson_R3000, while "px-5v"
    // finds nothing.
    const QString upperVendor = vendor.toUpper();
    for (const Row &row : supportedPrinters()) {
        if (row.vendor == upperVendor && row.model == model)
            return row;
    }
    return std::nullopt;
}

bool MVXPrinterCatalog::isSupportedPrinter(const QString &vendor, const QString &model)
{
    return getPrinterDefs(vendor, model).has_value();
}

QUrl MVXPrinterCatalog::printerDownloadUrl(const QString &vendor, const QString &model, int epsonInkType)
{
    const std::optional<Row> row = getPrinterDefs(vendor, model);
    return row ? printerDownloadUrl(*row, epsonInkType) : QUrl();
}

QUrl MVXPrinterCatalog::printerDownloadUrl(const Row &row, int epsonInkType)
{
    // With id Epson_SC-P5000, ink type 2 gives "Epson_SC-P5000_Vio.zip", and 0, 1 or another
    // number gives "Epson_SC-P5000.zip". The row's vendor plays no part in the choice, so the ink
    // type passed in decides alone.
    const QString fileName = epsonInkType == VioletInk ? QStringLiteral("%1_Vio.zip").arg(row.id)
                                                       : QStringLiteral("%1.zip").arg(row.id);
    return MVXDownloadServers::fileURL(MVXPreferencesPrinterServer, kPrinterFolderPath + QLatin1Char('/') + fileName);
}

QString MVXPrinterCatalog::printerFilePath()
{
    return MVXSupportDirectories::ensureUserDirectory();
}
