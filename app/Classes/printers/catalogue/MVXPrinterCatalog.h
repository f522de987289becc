#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The table of supported printer models: one row per model name as the
// device reports it over USB or Bonjour, with its vendor and the id of the
// printer definition that serves it. Regional names and sibling models share
// an id. The table is fixed; every operation but the download URL is a pure
// lookup.
//
// Any thread, unless said otherwise.
class MVXPrinterCatalog
{
public:
    struct Row
    {
        QString vendor; // "EPSON" or "CANON"
        QString model;  // exactly as reported, case included
        QString id;     // names "printer-<id>.xml" and "<id>.zip"; starts with "Epson_" or "Canon_"

        bool operator==(const Row &) const = default;
    };

    // Epson ink variant of a printer: 0 no violet variant, 1 violet-capable
    // with standard inks, 2 violet ink. Only VioletInk changes anything.
    enum EpsonInkType { NoVioletVariant = 0, StandardInk = 1, VioletInk = 2 };

    // Every row, in table order (64 rows).
    static const QList<Row> &supportedPrinters();

    // The row of `model` for `vendor`. The vendor is compared upper-cased,
    // the model exactly (no case folding, no trimming); empty strings match nothing.
    static std::optional<Row> getPrinterDefs(const QString &vendor, const QString &model);
    static bool isSupportedPrinter(const QString &vendor, const QString &model);

    // The setting that names the server of printer files (MVXDownloadServers);
    // the printer files the program brings while it names none.
    static inline const QString MVXPreferencesPrinterServer = QStringLiteral("MVXPreferencesPrinterServer");

    // Where the printer file of a model is downloaded from: "<id>_Vio.zip"
    // for violet ink, "<id>.zip" otherwise, under the server's printer folder.
    // An empty URL when the model has no row. Reads the setting: GUI thread.
    static QUrl printerDownloadUrl(const QString &vendor, const QString &model, int epsonInkType);
    static QUrl printerDownloadUrl(const Row &row, int epsonInkType);

    // The user's support folder, where printer files are stored and unpacked;
    // created when missing (a failure shows when a file is written there).
    static QString printerFilePath();
};
