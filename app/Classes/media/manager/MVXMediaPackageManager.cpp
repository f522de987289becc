/*
 * Keeps the media packages in a local folder in step with their list file, compares them with a
 * media server's list, and installs packages from zip archives. Lookups go through
 * installedMediaPackages(), which settles the list against the folders once and caches it;
 * setServerData() measures the server's entries against that cache. An installation passes through
 * unzipMediaPackage(), which checks the entry, and extractPackage(), which unpacks, inspects and
 * swaps in the folder, and ends in recordInstalled(), which writes the list and renews the cache.
 * A package refused on the way never gets as far as being recorded.
 */
#include "MVXMediaPackageManager.h"

#include "MVXPropertyList.h"

#include "media/files/MVXRenameIntoPlace.h"
#include "media/files/MVXUniqueFile.h"
#include "media/packages/MVXCsvReader.h"
#include "media/packages/MVXMediaPackage.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXDownloadServers.h"
#include "printers/support/MVXSupportDirectories.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

const QString kInstallDomain = QStringLiteral("folvio.media.install");
const QString kExtension = QStringLiteral("mediapkg");
// The same 16 MiB that MVXPropertyList::read() accepts, so a list within this cap is not refused
// for its size when it is parsed. Raising one without the other has no effect on what can be read.
constexpr qint64 kMaxPackageListBytes = 16 * 1024 * 1024;

// For failures of this machine: 1 list not written, 4 no temporary folder, 5 extraction could not
// write, 8 folder not put in place. Code 5 also exists in packageFault()'s domain, so a caller
// must compare the domain along with the code.
platform::Error installError(int code, const QString &description)
{
    return {kInstallDomain, code, description};
}

platform::Error packageFault(int code, const QString &description)
{
    return {MVXMediaPackageManager::PackageErrorDomain, code, description};
}

// Whether a server entry's "compatiblePrinters" names the printer `vendor` `model`.
bool entryListsPrinter(const QVariantMap &entry, const QString &vendor, const QString &model)
{
    const QVariantList printers = entry.value("compatiblePrinters").toList();
    // Both keys must be present, so a record with only a vendor matches nothing, not even an empty
    // model. Names must agree in full apart from case: "epson" matches "EPSON", but a model name
    // that is merely the start of another does not. An entry without a printer list matches no
    // printer.
    return std::any_of(printers.begin(), printers.end(), [&](const QVariant &candidate) {
        const QVariantMap map = candidate.toMap();
        return map.contains("vendor") && map.contains("model") &&
               map.value("vendor").toString().compare(vendor, Qt::CaseInsensitive) == 0 &&
               map.value("model").toString().compare(model, Qt::CaseInsensitive) == 0;
    });
}

// The name the server's list gives printers of `model`: a violet-ink variant's with the mark.
QString serverModelName(const MVXPrinterModel &model)
{
    return model.epsonInkType() == MVXPrinterCatalog::VioletInk ? model.model() + MVXPrinterModel::VioletSuffix
                                                                : model.model();
}

// The printers a server entry lists, for people: "EPSON SC-P600 Series, …".
QString listedPrinters(const QVariantMap &entry)
{
    QStringList names;
    for (const QVariant &candidate : entry.value("compatiblePrinters").toList()) {
        const QVariantMap map = candidate.toMap();
        names.append(QStringLiteral("%1 %2").arg(map.value("vendor").toString(), map.value("model").toString()));
    }
    return names.isEmpty() ? QStringLiteral("no printer") : names.join(QStringLiteral(", "));
}

// The printers a package folder's own list names, for people.
QString packagePrinters(const QDir &package)
{
    QStringList names;
    // A list that cannot be read counts as an empty one; the result only words an error message,
    // so it falls back to "other printers" instead of failing.
    const auto records = MVXCsvReader::recordsOfFile(package.filePath(QStringLiteral("compatible_printers.csv")));
    for (const QStringList &record : records.value_or(QList<QStringList>()))
        names.append(record.join(u' '));
    return names.isEmpty() ? QStringLiteral("other printers") : names.join(QStringLiteral(", "));
}

bool hasExtension(const QString &name, const QString &extension)
{
    return QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

// Cuts at the last dot, as hasExtension() does when it looks for the suffix: "a.b.mediapkg"
// becomes "a.b". Callers test the extension first; a name without a dot would come back whole.
QString withoutExtension(const QString &name)
{
    return name.left(name.lastIndexOf(u'.'));
}

// The package an archive holds: the folder "<name>.mediapkg" at its top with
// "media.xml" directly inside; empty when there is none.
QString packageNameIn(const QStringList &entries)
{
    for (const QString &entry : entries) {
        // "Foo.mediapkg/media.xml" splits into two parts and yields "Foo";
        // "Foo.mediapkg/sub/media.xml" has three and is passed over. The first match decides, and
        // whether the archive holds anything else at its top is left to extractPackage().
        const QStringList parts = entry.split(u'/');
        if (parts.size() == 2 && parts[1].compare(QLatin1String("media.xml"), Qt::CaseInsensitive) == 0 &&
            hasExtension(parts[0], kExtension)) {
            return withoutExtension(parts[0]);
        }
    }
    return {};
}

// The installed folder of `package` in `base` ("<package>.mediapkg" in any
// case, as an archive's package folder is recognised); empty when there is none.
QString installedPackageFolder(const QString &base, const QString &package)
{
    const QString folder = package + u'.' + kExtension;
    const QDir packages(base);
    // Compares the names itself because a case-sensitive file system would not find "foo.mediapkg"
    // when asked for "Foo.mediapkg". The path returned has the spelling found on disk, which can
    // differ from that of `package`.
    for (const QString &name : packages.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.compare(folder, Qt::CaseInsensitive) == 0)
            return packages.filePath(name);
    }
    return {};
}

// True only when both versions read as numbers and the installed one is smaller: 1 against 1.5 is
// lower, 2 against 2 is not. A missing version, or text such as "1.2.3", gives false, so such an
// entry is never taken for an update.
bool versionIsLower(const QVariant &installed, const QVariant &offered)
{
    bool installedOk = false;
    bool offeredOk = false;
    const double installedVersion = installed.toDouble(&installedOk);
    const double offeredVersion = offered.toDouble(&offeredOk);
    return installedOk && offeredOk && installedVersion < offeredVersion;
}

} // namespace

MVXMediaPackageManager::MVXMediaPackageManager()
    : _localBaseURL(
          QDir(MVXSupportDirectories::defaultSupportDirectory()).filePath(MVXSupportDirectories::PrintMedia))
{
    QDir().mkpath(_localBaseURL);
}

QUrl MVXMediaPackageManager::serverBaseURL()
{
    return MVXDownloadServers::fileURL(MVXPreferencesMediaServer, QStringLiteral("/download/folvio/media"));
}

QUrl MVXMediaPackageManager::serverPackagesURL()
{
    return serverMediaURL(QStringLiteral("packages.plist"));
}

QUrl MVXMediaPackageManager::serverMediaURL(const QString &relativePath)
{
    // The path comes from the server's list: it may only name a file below
    // the base, never another host or a folder above it.
    QUrl url = serverBaseURL();
    const QString base = url.path();
    QString relative = relativePath;
    // Leading slashes are dropped so that "/a/b.zip" means a file below the base and not one at
    // the server's root.
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    // A colon could start a scheme or a port, and "?" or "#" would end the path and begin a query
    // or fragment. An empty path would name the base itself.
    if (relative.isEmpty() || relative.contains(u':') || relative.contains(u'\\') || relative.contains(u'?') ||
        relative.contains(u'#'))
        return {};
    // The slash after the base matters: for a base of "/m", the path "." cleans to "/m" and is
    // refused because it lacks the "/" that a file below would have. The separate look for ".."
    // also refuses "a/../b.zip", although that would stay below the base.
    const QString path = QDir::cleanPath(base + u'/' + relative);
    if (!path.startsWith(base + u'/') || relative.split(u'/').contains(QStringLiteral("..")))
        return {};
    url.setPath(path);
    return url;
}

QString MVXMediaPackageManager::packagesFileURL() const
{
    return QDir(_localBaseURL).filePath(QStringLiteral("packages.plist"));
}

// A file that cannot be read gives nullopt with no warning from here, while content that is not a
// dictionary is logged first. Callers see no difference between the two.
std::optional<QVariantMap> MVXMediaPackageManager::readPackagesPlist() const
{
    const auto data = MVXSupportDirectories::readFile(packagesFileURL(), kMaxPackageListBytes);
    if (!data)
        return std::nullopt;
    const auto list = MVXPropertyList::read(data.value());
    if (!list || list->typeId() != QMetaType::QVariantMap) {
        qCWarning(lcFolvio) << "unreadable package list" << packagesFileURL();
        return std::nullopt;
    }
    return list->toMap();
}

platform::Result<void> MVXMediaPackageManager::writePackagesPlist(const QVariantList &packages, const QDateTime &date)
{
    const QVariantMap list{{"packages", packages},
                           {"last_update", date.isValid() ? date : QDateTime::currentDateTimeUtc()}};
    // QSaveFile collects the data in a temporary file and replaces the list only in commit(), so a
    // failed or short write leaves the previous list intact. The cached entries are not touched
    // here; callers set them themselves.
    QSaveFile file(packagesFileURL());
    const QByteArray data = MVXPropertyList::write(list);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcFolvio) << "cannot write the package list" << packagesFileURL() << file.errorString();
        return installError(1, QStringLiteral("Cannot write %1: %2").arg(packagesFileURL(), file.errorString()));
    }
    return platform::ResultOk();
}

const QVariantList &MVXMediaPackageManager::installedMediaPackages()
{
    // Once filled, the cache answers for the life of the object: folders added or removed by other
    // means are not noticed. An empty result is cached too.
    if (_installedMediaPackages)
        return *_installedMediaPackages;
    QVariantList result;
    const auto list = readPackagesPlist();
    if (list) {
        const QVariantList listed = list->value("packages").toList();
        // Indexes the list by id. Entries without an id are left out, and of two with the same id
        // the first one counts.
        QHash<QString, QVariantMap> byID;
        for (const QVariant &entry : listed) {
            const QString identifier = entry.toMap().value("id").toString();
            if (!identifier.isEmpty() && !byID.contains(identifier))
                byID.insert(identifier, entry.toMap());
        }
        bool changed = false;
        // The folders lead and the list only supplies details: an entry whose folder is gone drops
        // out, and the result is in folder-name order. Leftover ".install-" folders would fail the
        // extension test below.
        const QStringList folders = QDir(_localBaseURL).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders) {
            if (!hasExtension(folder, kExtension))
                continue;
            const QString identifier = withoutExtension(folder);
            // The id must equal the folder name without its extension, including case.
            if (byID.contains(identifier)) {
                result.append(byID.value(identifier));
            } else {
                result.append(PackagePlistEntry::entryWithName(identifier).plistDict());
                changed = true;
            }
        }
        // Two tests are needed. With A and B listed but folders A and C, the sizes agree at 2 and
        // only `changed` tells; with only folder A, nothing was added and the sizes 1 and 2 tell.
        // The old update date is handed on, since settling the list is not an update.
        if (changed || result.size() != listed.size())
            (void)writePackagesPlist(result, list->value("last_update").toDateTime());
    }
    _installedMediaPackages = result;
    return *_installedMediaPackages;
}

std::optional<QVariantMap> MVXMediaPackageManager::localPackageForID(const QString &identifier)
{
    for (const QVariant &entry : installedMediaPackages()) {
        if (entry.toMap().value("id").toString() == identifier)
            return entry.toMap();
    }
    return std::nullopt;
}

// Works out the updates once, from the installed packages as they are now. A later installation
// does not shorten the result; it changes with the next call or through setUpdateablePackages().
void MVXMediaPackageManager::setServerData(const QByteArray &data)
{
    const auto list = MVXPropertyList::read(data);
    // Must be stored before the loop, because serverEntries() reads this member. Unreadable data
    // replaces the former list with an empty one, which also leaves no updates.
    _serverPackagesPlist = list && list->typeId() == QMetaType::QVariantMap ? list->toMap() : QVariantMap();
    _updateablePackages.clear();
    for (const QVariantMap &entry : serverEntries()) {
        const auto installed = localPackageForID(entry.value("id").toString());
        if (installed && versionIsLower(installed->value("version"), entry.value("version")))
            _updateablePackages.append(PackagePlistEntry::entryWithDictionary(entry));
    }
}

// Filters anew on each call and leaves the stored list as received, so serverPackagesPlist() still
// shows the entries dropped here. Code that offers packages should start from this method.
QList<QVariantMap> MVXMediaPackageManager::serverEntries() const
{
    QList<QVariantMap> entries;
    for (const QVariant &offered : _serverPackagesPlist.value("packages").toList()) {
        const QVariantMap entry = offered.toMap();
        // The user's custom media are no server's: a package of that name
        // would replace them.
        if (MVXMediaPackage::isCustomPackageName(entry.value("id").toString())) {
            qCWarning(lcFolvio) << "the media server's package" << entry.value("id").toString()
                                << "is named like the user's custom media; it is not offered";
            continue;
        }
        entries.append(entry);
    }
    return entries;
}

QList<PackagePlistEntry> MVXMediaPackageManager::installablePackagesForPrinter(const MVXPrinter &printer)
{
    // The server names a printer's violet-ink variant with the mark.
    const QString model = printer.epsonInkType() == MVXPrinterCatalog::VioletInk
                              ? printer.printerModel() + MVXPrinterModel::VioletSuffix
                              : printer.printerModel();
    const QString manufacturer = printer.manufacturer();
    QList<PackagePlistEntry> result;
    for (const QVariantMap &entry : serverEntries()) {
        const QString identifier = entry.value("id").toString();
        // An installed package is passed over whatever its version; a newer one on the server is
        // reported through updateablePackages() instead.
        if (identifier.isEmpty() || localPackageForID(identifier))
            continue;
        if (entryListsPrinter(entry, manufacturer, model))
            result.append(PackagePlistEntry::entryWithDictionary(entry));
    }
    return result;
}

// Handles the archives one by one: a file that is no zip, holds no package or fails to install is
// skipped, and the rest still get their turn.
bool MVXMediaPackageManager::unzipFiles(const QStringList &paths)
{
    bool installedAny = false;
    for (const QString &path : paths) {
        if (!hasExtension(path, QStringLiteral("zip")))
            continue;
        const auto entries = MVXZipArchive(path).entryNames();
        if (!entries) {
            qCWarning(lcFolvio).noquote() << path << entries.error().description;
            continue;
        }
        const QString package = packageNameIn(entries.value());
        if (package.isEmpty())
            continue;
        // Asks on the strength of the entry names alone, before anything is extracted, so
        // declining costs no unpacking. The archive can still be refused afterwards, and the
        // installed package is then not replaced.
        if (!installedPackageFolder(_localBaseURL, package).isEmpty()) {
            const platform::Alert question{
                QCoreApplication::translate("MVXMediaPackageManager",
                                            "The package %1 already exists. Do you want to overwrite it?")
                    .arg(package),
                {},
                {QCoreApplication::translate("MVXMediaPackageManager", "OK"),
                 QCoreApplication::translate("MVXMediaPackageManager", "Cancel")}};
            // The answer is the button's index: 0 is "OK", and any other result keeps the
            // installed package.
            if (platform::AlertPresenter::runModal(question) != 0)
                continue;
        }
        // No printer model is passed, so a package the user supplies is installed whichever
        // printers it lists.
        const auto installed = unzipMediaPackage(PackagePlistEntry::entryWithName(package), path);
        if (installed)
            installedAny = true;
        else
            qCWarning(lcFolvio).noquote() << path << installed.error().description;
    }
    return installedAny;
}

platform::Result<void> MVXMediaPackageManager::unzipMediaPackage(const PackagePlistEntry &entry,
                                                                  const QString &zipFile,
                                                                  const MVXPrinterModel *forModel)
{
    const QString identifier = entry.identifier();
    if (identifier.isEmpty() || zipFile.isEmpty())
        return packageFault(2, QStringLiteral("A package needs an identifier and an archive"));
    // The identifier names the package's folder in "PrintMedia".
    if (MVXUniqueFile::sanitizedFileName(identifier, {}) != identifier)
        return packageFault(3, QStringLiteral("\"%1\" cannot name a package").arg(identifier));
    // Checks the server's entry before the costly extraction; extractPackage() later puts the same
    // question to the package's own list.
    if (forModel && !entryListsPrinter(entry.plistDict(), forModel->manufacturer(), serverModelName(*forModel)))
        return packageFault(9, QStringLiteral("The server lists it for the %1, not for the %2 %3")
                                   .arg(listedPrinters(entry.plistDict()), forModel->manufacturer(),
                                        serverModelName(*forModel)));
    const auto folder = extractPackage(entry, zipFile, forModel);
    if (!folder)
        return folder.error();
    // Fills the gaps so that the recorded entry is complete: version 1 and the id as the name.
    // Recording comes after the folder is in place, so a failed extraction adds no entry.
    const QVariant version = entry.version().isValid() ? entry.version() : QVariant(1);
    const QString name = entry.name().isEmpty() ? identifier : entry.name();
    recordInstalled(QVariantMap{{"id", identifier}, {"name", name}, {"version", version}});
    return platform::ResultOk();
}

platform::Result<QString> MVXMediaPackageManager::extractPackage(const PackagePlistEntry &entry,
                                                                 const QString &zipFile,
                                                                 const MVXPrinterModel *forModel)
{
    const QString identifier = entry.identifier();
    // Lies inside the package folder so that the later renames stay on one file system. The
    // destructor deletes it with whatever is left in it, on every return below.
    QTemporaryDir staging(QDir(_localBaseURL).filePath(QStringLiteral(".install-XXXXXX")));
    if (!staging.isValid())
        return installError(4, QStringLiteral("Cannot create a temporary folder in %1").arg(_localBaseURL));
    if (const auto extracted = MVXZipArchive(zipFile).extractTo(staging.path(), _archiveLimits); !extracted) {
        // Writing into the temporary folder is this machine's business, the rest the archive's.
        if (extracted.error().code == MVXZipArchive::CannotWrite)
            return installError(5, extracted.error().description);
        return packageFault(5, extracted.error().description);
    }

    // Hidden entries count as well: "Foo.mediapkg" next to a ".notes" file makes two, and the
    // archive is refused.
    const QStringList top = QDir(staging.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The size must be tested first, as top[0] does not exist in an empty list. The extension may
    // differ in case but the name may not: for the id "Foo", "Foo.MEDIAPKG" passes and
    // "foo.mediapkg" does not.
    if (top.size() != 1 || !hasExtension(top[0], kExtension) || withoutExtension(top[0]) != identifier ||
        !QFileInfo(QDir(staging.path()).filePath(top[0])).isDir())
        return packageFault(6, QStringLiteral("It does not hold exactly the package folder %1.%2")
                                   .arg(identifier, kExtension));
    const QDir unpacked(QDir(staging.path()).filePath(top[0]));
    const QStringList files = unpacked.entryList(QDir::Files);
    if (std::none_of(files.begin(), files.end(), [](const QString &file) {
            return file.compare(QLatin1String("media.xml"), Qt::CaseInsensitive) == 0;
        }))
        return packageFault(7, QStringLiteral("It holds no media description (media.xml)"));
    if (forModel && !MVXMediaPackage(unpacked.path()).isCompatibleWithPrinter(*forModel))
        return packageFault(9, QStringLiteral("It is for the %1, not for the %2 %3")
                                   .arg(packagePrinters(unpacked), forModel->manufacturer(), forModel->model()));

    // The new folder replaces the installed one by renames within "PrintMedia";
    // the old one is kept until the new one is in place.
    const QString target = QDir(_localBaseURL).filePath(top[0]);
    const QString installed = installedPackageFolder(_localBaseURL, identifier);
    const QString previous = QDir(staging.path()).filePath(QStringLiteral(".previous"));
    if (const auto placed = renameIntoPlace(unpacked.path(), target, installed, previous); !placed)
        return installError(8, placed.error().description);
    return target;
}

void MVXMediaPackageManager::recordInstalled(const QVariantMap &record)
{
    // If the cache is still empty, this call already finds the newly placed folder and may enter
    // it as version 1. The search below then replaces that entry with the real record instead of
    // adding a second one.
    QVariantList packages = installedMediaPackages();
    const QString identifier = record.value("id").toString();
    const auto existing = std::find_if(packages.begin(), packages.end(), [&](const QVariant &entry) {
        return entry.toMap().value("id").toString() == identifier;
    });
    if (existing != packages.end())
        *existing = record;
    else
        packages.append(record);
    (void)writePackagesPlist(packages, {});
    // Set even when the list could not be written, so the package counts as installed for as long
    // as this object lives.
    _installedMediaPackages = packages;
}
