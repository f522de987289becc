#pragma once

#include "media/files/MVXZipArchive.h"

#include "platform/Error.h"

#include <QString>

// Unpacks a printer file (a zip archive from the printer-file server) into a
// support folder. Its entries name plug-ins the halftone client loads, so
// nothing of it is trusted until it has been checked whole: it is extracted
// into a temporary folder inside the support folder; its top level may hold
// only the folders "PrinterDefinitions", "PrintMedia", "Plugins" and "QLNDB";
// it must carry what the printer needs (its definition, or the Canon model
// database); it may never bring the package list
// "packages.plist" nor a user's "Custom ….mediapkg". Only then does each entry
// of those folders take the place of the installed one by rename, the old one
// kept until the new one is there. An archive refused leaves the support
// folder as it was.
//
// Any thread; one installation into a support folder at a time.
class MVXPrinterFileArchive
{
public:
    // Errors, domain "folvio.printers.install". Damaged, ForbiddenEntry,
    // ReplacesUserEntry and NoDefinition are faults of the printer file; the
    // others of this machine (a folder that cannot be made or written).
    static inline const QString ErrorDomain = QStringLiteral("folvio.printers.install");
    enum Failure { CannotWrite = 1, Damaged, ForbiddenEntry, ReplacesUserEntry, NoDefinition, CannotReplace };
    static bool isFaultOfTheFile(const platform::Error &error)
    {
        return error.domain == ErrorDomain && error.code >= Damaged && error.code <= NoDefinition;
    }

    // `requiredEntry`: what must arrive, relative to the support folder
    // ("PrinterDefinitions/printer-<id>.xml", or "QLNDB").
    static platform::Result<void> install(const QString &zipPath, const QString &supportFolder,
                                          const QString &requiredEntry,
                                          const MVXZipArchive::Limits &limits = MVXZipArchive::Limits());
};
