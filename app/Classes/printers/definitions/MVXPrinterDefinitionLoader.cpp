/*
 * Derives the set of definition file names from the catalogue rows, then finds those names on disk
 * and hands the contents to a parsing delegate. load() and checkGivesModel() share the size limit
 * and the file reader. load() gathers many files into the caller's delegate, while
 * checkGivesModel() parses one file into a delegate of its own, so its answer rests on that file
 * alone. Nothing found on disk is remembered between calls.
 */
#include "MVXPrinterDefinitionLoader.h"

#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QDir>

namespace {

// Definitions are a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxDefinitionBytes = 16 * 1024 * 1024;

} // namespace

QSet<QString> MVXPrinterDefinitionLoader::wantedFileNames()
{
    // Matched against row.id, exactly and with case. An id X in this list gives two names,
    // "printer-X.xml" and "printer-X_Vio.xml".
    static const QStringList kVioletDefinitions = {QStringLiteral("Epson_SC-P5000"),
                                                   QStringLiteral("Epson_SC-P9000_P7000")};
    // Matched against row.model, not row.id as the list above is, so entries cannot be moved
    // between the two as they stand.
    static const QStringList kCanonDefinitionModels = {QStringLiteral("PRO-1000 series"),
                                                       QStringLiteral("PRO-500 series")};
    QSet<QString> names;
    for (const MVXPrinterCatalog::Row &row : MVXPrinterCatalog::supportedPrinters()) {
        const bool epson = row.vendor == u"EPSON";
        if (epson || (row.vendor == u"CANON" && kCanonDefinitionModels.contains(row.model)))
            names.insert(QStringLiteral("printer-%1.xml").arg(row.id));
        if (epson && kVioletDefinitions.contains(row.id))
            names.insert(QStringLiteral("printer-%1_Vio.xml").arg(row.id));
    }
    return names;
}

QStringList MVXPrinterDefinitionLoader::load(MVXManagePrintingParsingDelegate &reader,
                                             const QStringList &supportFolders)
{
    const QSet<QString> wanted = wantedFileNames();
    QSet<QString> read;
    QStringList paths;
    for (const QString &support : supportFolders) {
        const QDir folder(QDir(support).filePath(MVXSupportDirectories::PrinterDefinitions));
        // Sorting by name keeps the order of parsing within a folder independent of the file
        // system.
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            if (!wanted.contains(name) || read.contains(name))
                continue;
            const QString path = folder.filePath(name);
            const platform::Result<QByteArray> xml = MVXSupportDirectories::readFile(path, kMaxDefinitionBytes);
            if (!xml) {
                qCWarning(lcPrinters, "Cannot read printer definition: %s", qPrintable(xml.error().description));
                continue;
            }
            // Marked only after a successful read, so an unreadable copy in an earlier folder does
            // not hide a readable one in a later folder.
            read.insert(name);
            paths.append(path);
            reader.parse(*xml, path);
        }
    }
    return paths;
}

platform::Result<void> MVXPrinterDefinitionLoader::checkGivesModel(const QString &path, const QString &name,
                                                                   const QString &modelName)
{
    const QString domain = QStringLiteral("folvio.printers.definitions");
    const platform::Result<QByteArray> xml = MVXSupportDirectories::readFile(path, kMaxDefinitionBytes);
    if (!xml)
        return platform::Error{domain, 1, QStringLiteral("The printer definition \"%1\" cannot be read: %2")
                                              .arg(name, xml.error().description)};
    MVXManagePrintingParsingDelegate reader;
    if (!reader.parse(*xml, path))
        return platform::Error{domain, 2, QStringLiteral("The printer definition \"%1\" is damaged").arg(name)};
    // A model without an alias entry falls through the default values to an empty string, so it
    // needs no separate test.
    const QString base = reader.parsedPrinterAliases().value(modelName).toMap().value(QStringLiteral("base-model")).toString();
    // An alias counts only when its base printer is defined in this same file.
    if (!reader.parsedPrinters().contains(modelName) && (base.isEmpty() || !reader.parsedPrinters().contains(base)))
        return platform::Error{domain, 3, QStringLiteral("The printer definition \"%1\" does not describe the %2")
                                              .arg(name, modelName)};
    return platform::ResultOk();
}
