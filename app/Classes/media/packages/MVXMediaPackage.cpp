/*
 * Finds, creates, reads and rewrites a media package folder on disk. For a custom package,
 * customPackageForPrinter() settles the folder and its two lists; writeCustomMedia() then copies
 * the chosen profiles, replaces the media XML and deletes the profiles that no entry names. The
 * parsed media are cached in `_media`, which a write must drop before anything reads the list
 * again. isCompatibleWithPrinter() works from the folder name and the two lists alone and leaves
 * the media XML unread.
 */
#include "MVXMediaPackage.h"

#include "MVXCsvReader.h"
#include "MVXCustomMediaWriter.h"
#include "MVXGlobPattern.h"
#include "MVXMediaOptions.h"

#include "media/files/MVXUniqueFile.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXMediaFileParser.h"
#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXSupportDirectories.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace {

// ICC profiles of papers are a few megabytes; anything far larger is not one.
constexpr qint64 kMaxProfileBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxMediaXMLBytes = 16 * 1024 * 1024;

platform::Error packageError(int code, const QString &description)
{
    return {MVXMediaPackageErrorDomain, code, description};
}

// QSaveFile writes to a temporary file and puts it in place of the target in commit(). The
// conditions run from left to right, so commit() is reached only after a full write; after an
// earlier failure the temporary file is dropped and the old target stays.
platform::Result<void> writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return packageError(4, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return platform::ResultOk();
}

// One CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &value)
{
    static const QString special = QStringLiteral(";\"\r\n");
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); }))
        return value;
    // Inner quotes are doubled before the outer pair is added: the value A;"B" becomes "A;""B""".
    return QStringLiteral("\"%1\"").arg(QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")));
}

// A file that cannot be read or is over the limit counts as different, so copyICCProfile() goes on
// to the next name instead of failing.
bool sameContent(const QString &path, const QByteArray &data)
{
    const auto existing = MVXSupportDirectories::readFile(path, kMaxProfileBytes);
    return existing.ok() && existing.value() == data;
}

// The media written through this program's own classes carry the settings of
// their printer family; media of other kinds carry none.
MVXMediaOptions::Family familyOf(const MVXPrintMedia &media)
{
    if (dynamic_cast<const MVXPrintMediaEpson *>(&media))
        return MVXMediaOptions::Family::Epson;
    if (dynamic_cast<const MVXPrintMediaCanon *>(&media))
        return MVXMediaOptions::Family::Canon;
    return MVXMediaOptions::Family::Other;
}

} // namespace

MVXMediaPackage::MVXMediaPackage(const QString &folder, const QString &xmlFilename)
    : _folder(QDir::cleanPath(folder)), _xmlFilename(xmlFilename)
{
}

bool MVXMediaPackage::isCustomPackageName(const QString &name)
{
    // The space belongs to the test: "custom X.mediapkg" passes, "Customer.mediapkg" does not.
    return name.startsWith(QLatin1String("Custom "), Qt::CaseInsensitive);
}

QString MVXMediaPackage::customMediaPackagePathForPrinter(const MVXPrinter &printer, const MVXPrinterModel &model)
{
    // The three values go in with one arg() call, so a "%1" inside a model name is not replaced in
    // its turn. Vendor "V" and model "A/B" with violet ink end up as "Custom V-A_B_Vio.mediapkg";
    // isCompatibleWithPrinter() looks for that "_Vio" mark, so the two must stay in step.
    QString name = QStringLiteral("Custom %1-%2%3")
                       .arg(model.manufacturer(), model.model(),
                            printer.epsonInkType() == MVXPrinterCatalog::VioletInk ? QStringLiteral("_Vio.mediapkg")
                                                                 : QStringLiteral(".mediapkg"));
    // Vendor and model names come from downloaded printer definitions: they
    // name one folder, never a path.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    for (const QString &support : MVXSupportDirectories::all()) {
        const QString candidate = QDir(support).filePath(MVXSupportDirectories::PrintMedia + u'/' + name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Nothing is created here, so this path may not exist yet; customPackageForPrinter() makes the
    // folder.
    return QDir(MVXSupportDirectories::defaultSupportDirectory())
        .filePath(MVXSupportDirectories::PrintMedia + u'/' + name);
}

platform::Result<MVXMediaPackage> MVXMediaPackage::customPackageForPrinter(const MVXPrinter &printer,
                                                                           const MVXPrinterModel &model)
{
    MVXMediaPackage package(customMediaPackagePathForPrinter(printer, model));
    // Making "Profiles" also makes the package folder above it, which the two lists below need.
    // mkpath() succeeds as well when the folder is already there.
    if (!QDir().mkpath(package.profilesFolder()))
        return packageError(5, QStringLiteral("Cannot create %1").arg(package.profilesFolder()));
    const QDir folder(package.folder());
    // An existing list is kept as it stands, whatever it says; only a missing one is written. The
    // same goes for the workflow list below.
    if (!folder.exists(QStringLiteral("compatible_printers.csv"))) {
        const auto written =
            writeAtomically(folder.filePath(QStringLiteral("compatible_printers.csv")),
                            (csvField(printer.manufacturer()) + u';' + csvField(printer.printerModel())).toUtf8());
        if (!written)
            return written.error();
    }
    // isCompatibleWithPrinter() reads this text back as a pattern without regard to case, so it
    // matches a workflow type of "RGB" too.
    if (!folder.exists(QStringLiteral("color_workflow_type.csv"))) {
        const auto written = writeAtomically(folder.filePath(QStringLiteral("color_workflow_type.csv")), "rgb");
        if (!written)
            return written.error();
    }
    return package;
}

QString MVXMediaPackage::profilesFolder() const
{
    return QDir(_folder).filePath(QStringLiteral("Profiles"));
}

// The reference points into `_media`, so it must not be kept across writeCustomMedia(), which
// resets that member.
const QVariantList &MVXMediaPackage::mediaDicts()
{
    if (!_media)
        _media = MVXMediaFileParser::parseMediaXMLFileAtURL(_xmlFilename, _folder);
    return *_media;
}

bool MVXMediaPackage::isCompatibleWithPrinter(const MVXPrinterModel &model) const
{
    const QDir folder(_folder);
    // Only the package's own name counts: a parent folder called "..._vio"
    // says nothing about the package.
    const bool violetPackage = folder.dirName().contains(QLatin1String("_vio"), Qt::CaseInsensitive);
    // Mark and ink must agree both ways: a marked package is refused for other inks, and an
    // unmarked one for violet ink.
    if (violetPackage != (model.epsonInkType() == MVXPrinterCatalog::VioletInk))
        return false;
    const QString workflowType = model.workflowType();

    const auto workflows = MVXCsvReader::recordsOfFile(folder.filePath(QStringLiteral("color_workflow_type.csv")));
    // Without a workflow list nothing matches, whereas a missing printer list further down lets
    // every model through. An empty record gives an empty pattern, which matches an empty workflow
    // type and no other.
    const bool workflowMatches =
        workflows && std::any_of(workflows->begin(), workflows->end(), [&](const QStringList &record) {
            return MVXGlobPattern(record.value(0)).matches(workflowType);
        });
    if (!workflowMatches) {
        qCInfo(lcFolvio).noquote() << QStringLiteral("Workflow not %1 at %2").arg(workflowType, _folder);
        return false;
    }

    const auto printers = MVXCsvReader::recordsOfFile(folder.filePath(QStringLiteral("compatible_printers.csv")));
    if (!printers) {
        qCInfo(lcFolvio).noquote() << QStringLiteral("No compatible_printers at %1").arg(_folder);
        return true;
    }
    const QString manufacturer = model.manufacturer();
    const QString name = model.model();
    // Vendor and model must match within the same record, and the size check guards the two index
    // accesses. A record "V;P*" accepts the models "P800" and "p600" of vendor V; a record with
    // one field accepts nothing. A list without records refuses every model.
    return std::any_of(printers->begin(), printers->end(), [&](const QStringList &record) {
        return record.size() >= 2 && MVXGlobPattern(record[0]).matches(manufacturer) &&
               MVXGlobPattern(record[1]).matches(name);
    });
}

platform::Result<QString> MVXMediaPackage::copyICCProfile(const QString &path)
{
    if (path.isEmpty())
        return packageError(6, QStringLiteral("No colour profile was given"));
    if (pathForICCProfile(path))
        return QFileInfo(path).fileName();
    // The source is read whole before "Profiles" is touched, so an unreadable or oversized one
    // leaves the package unchanged.
    const auto data = MVXSupportDirectories::readFile(path, kMaxProfileBytes);
    if (!data)
        return data.error();
    if (!QDir().mkpath(profilesFolder()))
        return packageError(5, QStringLiteral("Cannot create %1").arg(profilesFolder()));

    const QString name = MVXUniqueFile::sanitizedFileName(QFileInfo(path).fileName(), QStringLiteral("profile.icc"));
    const QDir profiles(profilesFolder());
    // A copy made earlier (under its name or a numbered one) is used again.
    for (int counter = 0; profiles.exists(MVXUniqueFile::candidateName(name, counter)); ++counter) {
        const QString candidate = MVXUniqueFile::candidateName(name, counter);
        if (sameContent(profiles.filePath(candidate), data.value()))
            return candidate;
    }
    auto created = MVXUniqueFile::create(profilesFolder(), name);
    if (!created)
        return created.error();
    QFile &file = *created->file;
    // QFile buffers its writes, so without flush() a full disk might show only on closing, where
    // nobody looks at the result. Here the incomplete copy can still be removed.
    if (file.write(data.value()) != data->size() || !file.flush()) {
        const QString why = file.errorString();
        QFile::remove(created->path);
        return packageError(4, QStringLiteral("Cannot copy the colour profile %1: %2").arg(path, why));
    }
    // The name is taken from the created path, since it may carry a number that `name` lacks.
    return QFileInfo(created->path).fileName();
}

std::optional<QString> MVXMediaPackage::pathForICCProfile(const QString &path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    // Only the parent folders are compared, as cleaned absolute paths. A file in a subfolder of
    // "Profiles" gives nullopt, and the file itself need not exist.
    if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(profilesFolder()).absoluteFilePath()))
        return std::nullopt;
    return path;
}

platform::Result<void> MVXMediaPackage::writeCustomMedia(const MVXPrintMedia &media, const QString &inkSet,
                                                         const QString &iccProfileDraft,
                                                         const QString &iccProfileNormal,
                                                         const QString &iccProfileHigh)
{
    if (!media.isCustom())
        return platform::ResultOk();
    const MVXMediaOptions::Family family = familyOf(media);
    const QString xmlPath = QDir(_folder).filePath(_xmlFilename);
    QByteArray existing;
    // A missing media XML is no error: `existing` stays empty and the writer starts from nothing.
    // One that exists but cannot be read must stop the write, or the user's other media would be
    // replaced by this single entry.
    if (QFileInfo::exists(xmlPath)) {
        auto read = MVXSupportDirectories::readFile(xmlPath, kMaxMediaXMLBytes);
        if (!read)
            return read.error();
        existing = std::move(read.value());
    }
    // A media XML that cannot be rewritten stops the write before any profile
    // is copied.
    if (const auto probe = MVXCustomMediaWriter::write(existing, media, family, inkSet, {}); !probe)
        return probe.error();

    QList<MVXCustomMediaWriter::Profile> profiles;
    const std::pair<const char *, const QString *> chosen[] = {
        {"draft", &iccProfileDraft}, {"normal", &iccProfileNormal}, {"high", &iccProfileHigh}};
    for (const auto &[quality, profile] : chosen) {
        if (profile->isEmpty())
            continue;
        const auto copied = copyICCProfile(*profile);
        // Profiles copied before the failing one stay on disk while the XML is untouched. A later
        // attempt finds them by content, and the next successful write removes them if no entry
        // names them.
        if (!copied)
            return copied.error();
        profiles.append({QLatin1String(quality), copied.value()});
    }

    // Starts again from `existing`, not from the probe's result, so the entry is built once, now
    // with the file names the copies really have.
    const auto document = MVXCustomMediaWriter::write(existing, media, family, inkSet, profiles);
    if (!document)
        return document.error();
    if (const auto written = writeAtomically(xmlPath, document.value()); !written)
        return written;
    // Must come before tidyProfiles(), which reads mediaDicts(): a list cached before the write
    // would not name the profiles just copied, and they would be deleted as unused.
    _media.reset();
    tidyProfiles();
    return platform::ResultOk();
}

void MVXMediaPackage::tidyProfiles()
{
    // Runs only right after this program wrote the media XML whole, so the
    // reader sees every entry and the unused profiles are exactly those no
    // entry names. The reader answers canonical paths.
    QSet<QString> used;
    for (const QVariant &media : mediaDicts()) {
        for (const QVariant &quality : media.toMap().value("quality-settings").toList()) {
            for (const QVariant &profile : quality.toMap().value("color-profiles").toList())
                used.insert(QFileInfo(profile.toMap().value("url").toUrl().toLocalFile()).canonicalFilePath());
        }
    }
    const QDir profiles(profilesFolder());
    // Hidden and system files are listed too, so they are removed like other unused files;
    // subfolders are left alone.
    for (const QString &name : profiles.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = profiles.filePath(name);
        // Both sides are canonical, so a package reached through a symbolic link still compares
        // equal. With plain paths, two spellings of one file would differ and a profile in use
        // would be deleted.
        if (used.contains(QFileInfo(path).canonicalFilePath()))
            continue;
        QFile file(path);
        // A failure is only logged, because the media XML is already in place; the file is tried
        // again after the next write.
        if (!file.remove()) {
            qCWarning(lcFolvio).noquote()
                << QStringLiteral("Failed to remove unused profile %1, error: %2").arg(path, file.errorString());
        }
    }
}

QString MVXMediaPackage::description() const
{
    return QStringLiteral("MVXMediaPackage %1").arg(_folder);
}
