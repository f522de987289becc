#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The application's support folders: "Folvio" inside the user's data folder
// ($XDG_DATA_HOME) first, then inside each of the system's data folders
// ($XDG_DATA_DIRS) in their order. Each may hold "PrinterDefinitions",
// "PrintMedia", "Plugins" and "QLNDB". The folders are listed whether they
// exist or not; only ensureUserDirectory() creates one.
//
// Any thread; the environment is read at each call.
class MVXSupportDirectories
{
public:
    static inline const QString PrinterDefinitions = QStringLiteral("PrinterDefinitions");
    static inline const QString PrintMedia = QStringLiteral("PrintMedia");
    static inline const QString Plugins = QStringLiteral("Plugins");
    static inline const QString CanonDatabase = QStringLiteral("QLNDB");

    // Every support folder, user folder first; absolute paths.
    static QStringList all();
    // The user's support folder (the first of all()).
    static QString defaultSupportDirectory();
    // defaultSupportDirectory(), created with its parents when missing. A
    // folder that cannot be made is still returned: writing into it fails later.
    static QString ensureUserDirectory();

    // The file `name` names inside `folder`, as a canonical path, when it
    // exists and stays inside the folder after every link and ".." is
    // resolved. `name` comes from files on disk (definitions, media XML), so
    // anything that leaves the folder (absolute paths, "../", links pointing
    // out) is refused with a log line; nullopt also when it does not exist.
    static std::optional<QString> fileInside(const QString &folder, const QString &name);

    // The contents of the regular file at `path`, at most `maxBytes` long.
    // Errors (domain "folvio.printers.file"): missing, not a regular file,
    // larger than the cap, unreadable.
    static platform::Result<QByteArray> readFile(const QString &path, qint64 maxBytes);
};
