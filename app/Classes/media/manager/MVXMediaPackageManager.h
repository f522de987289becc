#pragma once

#include "PackagePlistEntry.h"

#include "media/files/MVXZipArchive.h"

#include "platform/Error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class MVXPrinter;
class MVXPrinterModel;

// The user's installed media packages: the folder "PrintMedia" of the
// writable support folder and its list "packages.plist" (an XML property
// list: "packages", the entries, and "last_update"), the package list of the
// media server, and installation from zip archives.
//
// An archive is extracted into a temporary folder inside "PrintMedia"; only
// when it holds exactly one top-level folder "<id>.mediapkg" with its media
// XML does that folder replace the installed one, by rename, and the entry
// get recorded. Whatever an archive holds, nothing outside its temporary
// folder is written before that.
//
// GUI thread only.
class MVXMediaPackageManager
{
public:
    // The setting that names the media server (MVXDownloadServers); the
    // media packages the program brings while it names none.
    static inline const QString MVXPreferencesMediaServer = QStringLiteral("MVXPreferencesMediaServer");

    // Creates the local folder when it is missing.
    MVXMediaPackageManager();

    static QUrl serverBaseURL();
    static QUrl serverPackagesURL();
    // The server base URL followed by `relativePath` (from the server's list);
    // an invalid URL when the path would leave the base (a scheme, "..").
    static QUrl serverMediaURL(const QString &relativePath);

    const QString &localBaseURL() const { return _localBaseURL; }
    QString packagesFileURL() const;

    // The local list; nullopt when it is missing or unreadable.
    std::optional<QVariantMap> readPackagesPlist() const;
    // Writes the local list with `packages` and `date` (now when invalid).
    platform::Result<void> writePackagesPlist(const QVariantList &packages, const QDateTime &date);

    // Entries of the installed packages: those of the local list whose folder
    // exists, and folders without an entry as version 1. Rewrites the list
    // when it and the folder disagree. Without a list, none. Cached.
    const QVariantList &installedMediaPackages();
    std::optional<QVariantMap> localPackageForID(const QString &identifier);

    // Keeps the server's list and finds the installed packages it has newer
    // versions of. Data that is no property-list dictionary leaves no list.
    // A package named like the user's custom package ("Custom …") is never
    // offered, as an update or for installation.
    void setServerData(const QByteArray &data);
    const QVariantMap &serverPackagesPlist() const { return _serverPackagesPlist; }
    // The server packages not installed that name `printer` among their
    // compatible printers.
    QList<PackagePlistEntry> installablePackagesForPrinter(const MVXPrinter &printer);
    const QList<PackagePlistEntry> &updateablePackages() const { return _updateablePackages; }
    void setUpdateablePackages(const QList<PackagePlistEntry> &packages) { _updateablePackages = packages; }

    // Installs the packages of the zip archives among `paths`, asking before
    // replacing an installed one (whose folder's name may differ in case).
    // True when at least one was installed.
    bool unzipFiles(const QStringList &paths);
    // Errors of installing a package, domain "folvio.media.install" for what
    // failed here (a folder that cannot be made), PackageErrorDomain for what
    // is wrong with the package itself. Neither names the archive's file,
    // which is a temporary one when the package was downloaded.
    static inline const QString PackageErrorDomain = QStringLiteral("folvio.media.package");

    // Installs the package `entry` from the archive `zipFile` and records it.
    // With `forModel`, the package is installed for that printer model: a
    // package whose entry or own printer list names other printers is refused.
    platform::Result<void> unzipMediaPackage(const PackagePlistEntry &entry, const QString &zipFile,
                                             const MVXPrinterModel *forModel = nullptr);

    // The caps on what one archive may expand to.
    void setArchiveLimits(const MVXZipArchive::Limits &limits) { _archiveLimits = limits; }

private:
    // The server list's entries, less any named like a custom package.
    QList<QVariantMap> serverEntries() const;
    platform::Result<QString> extractPackage(const PackagePlistEntry &entry, const QString &zipFile,
                                             const MVXPrinterModel *forModel);
    void recordInstalled(const QVariantMap &record);

    QString _localBaseURL;
    std::optional<QVariantList> _installedMediaPackages;
    QVariantMap _serverPackagesPlist;
    QList<PackagePlistEntry> _updateablePackages;
    MVXZipArchive::Limits _archiveLimits;
};
