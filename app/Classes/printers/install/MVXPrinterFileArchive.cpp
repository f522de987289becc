#include "MVXPrinterFileArchive.h"

#include "media/files/MVXRenameIntoPlace.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

platform::Error archiveError(int code, const QString &description)
{
    return {MVXPrinterFileArchive::ErrorDomain, code, description};
}

const QStringList &allowedTopFolders()
{
    static const QStringList folders{MVXSupportDirectories::PrinterDefinitions, MVXSupportDirectories::PrintMedia,
                                     MVXSupportDirectories::Plugins, MVXSupportDirectories::CanonDatabase};
    return folders;
}

// Entries of the user's own that a printer file may not replace.
bool isUserEntry(const QString &folder, const QString &name)
{
    if (folder != MVXSupportDirectories::PrintMedia)
        return false;
    return name.compare(QLatin1String("packages.plist"), Qt::CaseInsensitive) == 0 ||
           (name.startsWith(QLatin1String("Custom "), Qt::CaseInsensitive) &&
            name.endsWith(QLatin1String(".mediapkg"), Qt::CaseInsensitive));
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

platform::Result<void> checkUnpacked(const QString &staging, const QString &requiredEntry)
{
    for (const QString &top : entriesOf(staging)) {
        if (!allowedTopFolders().contains(top) || !QFileInfo(QDir(staging).filePath(top)).isDir())
            return archiveError(3, QStringLiteral("The printer file holds \"%1\", which it may not bring").arg(top));
        for (const QString &entry : entriesOf(QDir(staging).filePath(top))) {
            if (isUserEntry(top, entry))
                return archiveError(4, QStringLiteral("The printer file would replace the user's \"%1/%2\"")
                                           .arg(top, entry));
        }
    }
    const QFileInfo required(QDir(staging).filePath(requiredEntry));
    if (!required.exists() || required.isSymLink())
        return archiveError(5, QStringLiteral("The printer file holds no \"%1\"").arg(requiredEntry));
    return platform::ResultOk();
}

} // namespace

platform::Result<void> MVXPrinterFileArchive::install(const QString &zipPath, const QString &supportFolder,
                                                      const QString &requiredEntry,
                                                      const MVXZipArchive::Limits &limits)
{
    if (!QDir().mkpath(supportFolder))
        return archiveError(1, QStringLiteral("Cannot create %1").arg(supportFolder));
    QTemporaryDir staging(QDir(supportFolder).filePath(QStringLiteral(".printer-install-XXXXXX")));
    if (!staging.isValid())
        return archiveError(1, QStringLiteral("Cannot create a temporary folder in %1").arg(supportFolder));
    if (const auto extracted = MVXZipArchive(zipPath).extractTo(staging.path(), limits); !extracted)
        return archiveError(extracted.error().code == MVXZipArchive::CannotWrite ? CannotWrite : Damaged,
                            extracted.error().description);
    if (const auto checked = checkUnpacked(staging.path(), requiredEntry); !checked)
        return checked.error();

    const QString parking = QDir(staging.path()).filePath(QStringLiteral(".previous"));
    QDir().mkpath(parking);
    int parked = 0;
    for (const QString &top : entriesOf(staging.path())) {
        if (top == QLatin1String(".previous"))
            continue;
        const QDir installed(QDir(supportFolder).filePath(top));
        if (!QDir().mkpath(installed.path()))
            return archiveError(1, QStringLiteral("Cannot create %1").arg(installed.path()));
        for (const QString &entry : entriesOf(QDir(staging.path()).filePath(top))) {
            const QString target = installed.filePath(entry);
            const QString previous = QFileInfo::exists(target) || QFileInfo(target).isSymLink() ? target : QString();
            const auto placed = renameIntoPlace(QDir(staging.path()).filePath(top + QLatin1Char('/') + entry), target,
                                                previous, QDir(parking).filePath(QString::number(parked++)));
            if (!placed)
                return archiveError(6, placed.error().description);
        }
    }
    return platform::ResultOk();
}
