#pragma once

#include "platform/Error.h"

#include <QSet>
#include <QString>
#include <QStringList>

class MVXManagePrintingParsingDelegate;

// Which printer-definition files are read, and from where: the files the
// catalogue's models need, from the "PrinterDefinitions" folder of each
// support folder. Any thread (the printer manager reads on a worker).
class MVXPrinterDefinitionLoader
{
public:
    // "printer-<id>.xml" for every Epson row and for the Canon PRO models,
    // and the "_Vio" files of the violet-capable Epson definitions. The
    // other Canon models come from the Canon model database.
    static QSet<QString> wantedFileNames();

    // Feeds every wanted definition file to `reader`. A file present in
    // several support folders is read from the first one in `supportFolders`
    // (the user's folder comes first), so a fresh download in the user's
    // folder is not overridden by an older shared copy. Hidden files and
    // missing folders are skipped. Returns the paths read, in order.
    static QStringList load(MVXManagePrintingParsingDelegate &reader, const QStringList &supportFolders);

    // Reads the definition file `path` alone, as load() reads it, and checks
    // that it gives the model `modelName` (" Vio" included for a violet-ink
    // model): a printer of that name, or an alias of a printer it defines.
    // A file that cannot be read, has a parse error or lacks the model is an
    // error (domain "folvio.printers.definitions") naming it by `name`.
    static platform::Result<void> checkGivesModel(const QString &path, const QString &name, const QString &modelName);
};
