/*
 * Unpacks a zip into a temporary folder, checks the result, then swaps it in entry by entry. The
 * steps run from harmless to lasting: extraction, the check of names and of the required entry,
 * the caller's check, and only then the renames. The list of placed entries doubles as the undo
 * record when a rename fails. One lock for the whole process covers the renames.
 */
#include "MVXPrinterFileArchive.h"

#include "media/files/MVXRenameIntoPlace.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <mutex>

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
    // Case is ignored, so "PACKAGES.PLIST" and "custom a.MediaPkg" count as the user's too;
    // "Custom.mediapkg" does not, for want of the space after "Custom".
    return name.compare(QLatin1String("packages.plist"), Qt::CaseInsensitive) == 0 ||
           (name.startsWith(QLatin1String("Custom "), Qt::CaseInsensitive) &&
            name.endsWith(QLatin1String(".mediapkg"), Qt::CaseInsensitive));
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries and, through QDir::System, dangling links are listed as well, so that
    // checkUnpacked() sees them.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

platform::Result<void> checkUnpacked(const QString &staging, const QString &requiredEntry)
{
    for (const QString &top : entriesOf(staging)) {
        if (!allowedTopFolders().contains(top) || !QFileInfo(QDir(staging).filePath(top)).isDir())
            return archiveError(MVXPrinterFileArchive::ForbiddenEntry,
                                QStringLiteral("The printer file holds \"%1\", which it may not bring").arg(top));
        for (const QString &entry : entriesOf(QDir(staging).filePath(top))) {
            if (isUserEntry(top, entry))
                return archiveError(MVXPrinterFileArchive::ReplacesUserEntry, QStringLiteral("The printer file would replace the user's \"%1/%2\"")
                                           .arg(top, entry));
        }
    }
    const QFileInfo required(QDir(staging).filePath(requiredEntry));
    // exists() follows a link, so a link to some other file would pass without the second test.
    // The entry may be a file or, for the Canon database, a folder.
    if (!required.exists() || required.isSymLink())
        return archiveError(MVXPrinterFileArchive::NoDefinition, QStringLiteral("The printer file holds no \"%1\"").arg(requiredEntry));
    return platform::ResultOk();
}

// An installed entry replaced by a fresh one: where the old one was parked
// (empty when there was none).
struct PlacedEntry
{
    QString target;
    QString parked;
};

// Undoes `placed`, last first: each fresh entry goes back into `discard`, the
// old one back to its place.
void putBack(const QList<PlacedEntry> &placed, const QString &discard)
{
    QDir().mkpath(discard);
    for (qsizetype i = placed.size() - 1; i >= 0; --i) {
        const PlacedEntry &entry = placed.at(i);
        // The index names the discarded entry, since two top folders may hold entries of one name.
        // The fresh entry leaves first, or the place is not free for the old one.
        if (!QDir().rename(entry.target, QDir(discard).filePath(QString::number(i))) ||
            (!entry.parked.isEmpty() && !QDir().rename(entry.parked, entry.target)))
            qCWarning(lcPrinters, "Cannot put back the installed %s", qPrintable(entry.target));
    }
}

// Two installations would move the same installed entries aside at once.
std::mutex &installationLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

platform::Result<void> MVXPrinterFileArchive::install(const QString &zipPath, const QString &supportFolder,
                                                      const QString &requiredEntry, const UsableCheck &usable,
                                                      const MVXZipArchive::Limits &limits)
{
    if (!QDir().mkpath(supportFolder))
        return archiveError(CannotWrite, QStringLiteral("Cannot create %1").arg(supportFolder));
    // Lying inside the support folder, the unpacked entries can normally be renamed into place
    // without crossing file systems. The folder deletes itself on return, with whatever was parked
    // in it.
    QTemporaryDir staging(QDir(supportFolder).filePath(QStringLiteral(".printer-install-XXXXXX")));
    if (!staging.isValid())
        return archiveError(CannotWrite, QStringLiteral("Cannot create a temporary folder in %1").arg(supportFolder));
    // Only a write failure stays this machine's fault; any other extraction error becomes Damaged,
    // which isFaultOfTheFile() lays to the printer file.
    if (const auto extracted = MVXZipArchive(zipPath).extractTo(staging.path(), limits); !extracted)
        return archiveError(extracted.error().code == MVXZipArchive::CannotWrite ? CannotWrite : Damaged,
                            extracted.error().description);
    if (const auto checked = checkUnpacked(staging.path(), requiredEntry); !checked)
        return checked.error();
    if (usable) {
        if (const auto checked = usable(staging.path()); !checked)
            return archiveError(UnusableDefinition, checked.error().description);
    }

    // Listed before ".previous" is made in the same folder, which would otherwise be taken for a
    // folder to install.
    const QStringList tops = entriesOf(staging.path());
    for (const QString &top : tops) {
        if (const QString installed = QDir(supportFolder).filePath(top); !QDir().mkpath(installed))
            return archiveError(CannotWrite, QStringLiteral("Cannot create %1").arg(installed));
    }
    const std::lock_guard<std::mutex> oneAtATime(installationLock());
    const QString parking = QDir(staging.path()).filePath(QStringLiteral(".previous"));
    QDir().mkpath(parking);
    QList<PlacedEntry> placed;
    for (const QString &top : tops) {
        const QDir installed(QDir(supportFolder).filePath(top));
        // Entries directly below a top folder are replaced whole, not merged; installed ones the
        // archive does not name stay.
        for (const QString &entry : entriesOf(QDir(staging.path()).filePath(top))) {
            const QString target = installed.filePath(entry);
            // exists() is false for a dangling link, yet the link still occupies the name and has
            // to be parked.
            const bool present = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
            // The count so far gives each parked entry its own name: after entries 0 and 1 are
            // placed, the third one's predecessor is parked as "2".
            const QString parked = present ? QDir(parking).filePath(QString::number(placed.size())) : QString();
            const auto done = renameIntoPlace(QDir(staging.path()).filePath(top + QLatin1Char('/') + entry), target,
                                              present ? target : QString(), parked);
            if (!done) {
                putBack(placed, QDir(staging.path()).filePath(QStringLiteral(".discarded")));
                return archiveError(CannotReplace, done.error().description);
            }
            placed.append({target, parked});
        }
    }
    return platform::ResultOk();
}
