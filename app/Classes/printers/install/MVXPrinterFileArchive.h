#pragma once

#include "media/files/MVXZipArchive.h"

#include "platform/Error.h"

#include <QString>

// Unpacks a printer file (a zip archive from the maker's server) into a
// support folder. Its entries name plug-ins the halftone client loads, so
// nothing of it is trusted until it has been checked whole: it is extracted
// into a temporary folder inside the support folder; its top level may hold
// only the folders "PrinterDefinitions", "PrintMedia" and "Plugins"; it must
// carry the definition the printer needs; it may never bring the package list
// "packages.plist" nor a user's "Custom ….mediapkg". Only then does each entry
// of those folders take the place of the installed one by rename, the old one
// kept until the new one is there. An archive refused leaves the support
// folder as it was.
//
// Any thread; one installation into a support folder at a time.
class MVXPrinterFileArchive
{
public:
    // Errors, domain "folvio.printers.install".
    static inline const QString ErrorDomain = QStringLiteral("folvio.printers.install");

    // `definitionFile`: the file name that must arrive in "PrinterDefinitions".
    static platform::Result<void> install(const QString &zipPath, const QString &supportFolder,
                                          const QString &definitionFile,
                                          const MVXZipArchive::Limits &limits = MVXZipArchive::Limits());
};
