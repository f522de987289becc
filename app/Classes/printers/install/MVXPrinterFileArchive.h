#pragma once

#include "media/files/MVXZipArchive.h"

#include "platform/Error.h"

#include <QString>

#include <functional>

// Unpacks a printer file (a zip archive from the printer-file server) into a
// support folder. Its entries name plug-ins the halftone client loads, so
// nothing of it is trusted until it has been checked whole: it is extracted
// into a temporary folder inside the support folder; its top level may hold
// only the folders "PrinterDefinitions", "PrintMedia", "Plugins" and "QLNDB";
// it must carry what the printer needs (its definition, or the Canon model
// database), and the caller's check must find that usable (a definition that
// loads and describes the model); it may never bring the package list
// "packages.plist" nor a user's "Custom ….mediapkg". Only then does each entry
// of those folders take the place of the installed one by rename, the old one
// kept until the new one is there; when one cannot be placed, those placed
// before it are put back, so the installed printer file stays whole. An
// archive refused leaves the support folder as it was.
//
// Any thread; installations are made one at a time (two downloads of one
// model would otherwise move the same installed entries aside at once).
class MVXPrinterFileArchive
{
public:
    // Errors, domain "folvio.printers.install". Damaged, ForbiddenEntry,
    // ReplacesUserEntry, NoDefinition and UnusableDefinition are faults of the
    // printer file; the others of this machine (a folder that cannot be made
    // or written).
    static inline const QString ErrorDomain = QStringLiteral("folvio.printers.install");
    enum Failure {
        CannotWrite = 1,
        Damaged,
        ForbiddenEntry,
        ReplacesUserEntry,
        NoDefinition,
        CannotReplace,
        UnusableDefinition
    };
    static bool isFaultOfTheFile(const platform::Error &error)
    {
        return error.domain == ErrorDomain && error.code != CannotWrite && error.code != CannotReplace;
    }

    // Checks the unpacked file (given the folder it was unpacked into, laid
    // out as the support folder) before anything is replaced; its error's
    // description becomes an UnusableDefinition error.
    using UsableCheck = std::function<platform::Result<void>(const QString &unpackedFolder)>;

    // `requiredEntry`: what must arrive, relative to the support folder
    // ("PrinterDefinitions/printer-<id>.xml", or "QLNDB").
    static platform::Result<void> install(const QString &zipPath, const QString &supportFolder,
                                          const QString &requiredEntry, const UsableCheck &usable,
                                          const MVXZipArchive::Limits &limits = MVXZipArchive::Limits());
};
