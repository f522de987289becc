/*
 * Gathers the contents of each printer file in memory and writes them as "<id>.zip". There is one
 * builder for each kind of file, and each adds a media package below "PrintMedia/". A builder that
 * cannot get its input returns an empty list, which write() counts as a failure just like an
 * archive that cannot be written. All lists are complete before the first archive is opened.
 */
#include "StandinPrinterFiles.h"

#include "PrinterDefinitionFixtures.h"
#include "StandardModelFolder.h"
#include "StandinMediaPackage.h"
#include "ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Each row is type, title and group. The type also starts the file names of the profiles.
const QList<StandinMediaPackage::Media> kEpsonMedia{
    {"FSGL", "Epson Stand-in Glossy", "Photo"},
    {"FSLU", "Epson Stand-in Luster", "Photo"},
    {"FSMA", "Epson Stand-in Matte", "Fine Art"},
};
const QList<StandinMediaPackage::Media> kCanonMedia{
    {"FCLU", "Canon Stand-in Luster", "Photo"},
    {"FCGL", "Canon Stand-in Glossy", "Photo"},
};
// The media the stand-in model database knows of each model, by the names it gives them.
const QList<StandinMediaPackage::Media> kCanon6400Media{
    {"Plain Paper", "Canon Stand-in Plain Paper", "Paper"},
    {"Canvas B", "Canon Stand-in Canvas", "Fine Art"},
    {"Proof Paper", "Canon Stand-in Proof Paper", "Photo"},
};
// Serves both Canon_8300 and Canon_8400 in write().
const QList<StandinMediaPackage::Media> kCanon8300Media{
    {"Plain Paper", "Canon Stand-in Plain Paper", "Paper"},
    {"Glossy", "Canon Stand-in Glossy", "Photo"},
};

// An unreadable file and an empty one look the same to the caller; epsonFile() gives up on either.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An Epson printer file: the stand-in definition of `model` (and its
// `aliases`), the halftone stand-in under the name it gives, and the
// standard media package named after the id.
QList<ZipEntry> epsonFile(const QString &id, const QByteArray &model, const QByteArrayList &aliases,
                          const QString &halftonePlugin, const QDateTime &version)
{
    const QByteArray halftone = fileContents(halftonePlugin);
    if (halftone.isEmpty())
        return {};
    // The definition and the archive path share this name, for example "Epson_SC-P800_htm.so", so
    // the two cannot drift apart.
    const QByteArray pluginName = id.toUtf8() + "_htm.so";
    // A package names its printers without the violet-ink mark: its own name carries it.
    QByteArrayList printers;
    // replace() changes the array it is called on, hence the copy of the constant name. "SC-P5000
    // Series Vio" becomes "EPSON;SC-P5000 Series".
    for (const QByteArray &name : QByteArrayList{model} + aliases)
        printers.append("EPSON;" + QByteArray(name).replace(" Vio", ""));
    // mid(6) drops the maker's prefix, so an id must start with six such characters:
    // "Epson_SC-P800" gives "Epson Standard Media SC-P800".
    const StandinMediaPackage media{QStringLiteral("Epson Standard Media ") + id.mid(6), kEpsonMedia,
                                    {"PK", "MK"}, printers, version};
    return QList<ZipEntry>{
               {"PrinterDefinitions/printer-" + id.toUtf8() + ".xml",
                PrinterDefinitionFixtures::epsonStandinDefinition(model, aliases, pluginName)},
               {"Plugins/" + pluginName, halftone},
           } +
           media.entries("PrintMedia/");
}

// The definition entry is always in the list, so this result is never empty and only writing the
// archive can fail in write().
QList<ZipEntry> canonProFile(const QDateTime &version)
{
    const StandinMediaPackage media{QStringLiteral("Canon Media 1000_500"), kCanonMedia, {"Default"},
                                    {"CANON;PRO-1000 series"}, version};
    return QList<ZipEntry>{{"PrinterDefinitions/printer-Canon_1000_500.xml",
                            PrinterDefinitionFixtures::canonDefinition()}} +
           media.entries("PrintMedia/");
}

// The stand-in Canon model database, as the folder "QLNDB", and the standard
// media package of the id's models (`printers`): the database's media
// `media` under their own names.
QList<ZipEntry> canonDatabaseFile(const QString &id, const QByteArrayList &printers,
                                  const QList<StandinMediaPackage::Media> &media, const QDateTime &version)
{
    // The database writer needs an existing directory. This one is deleted when the function
    // returns, by which time the file contents have been read into the entries.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    // The database writer reports failure by throwing; that is turned into the empty list write()
    // checks for.
    try {
        quillon::fixture::writeStandardModelFolder(QFile::encodeName(folder.path()).toStdString());
    } catch (const std::exception &) {
        return {};
    }
    QList<ZipEntry> entries;
    // Only files are listed, so a folder appears in the archive just through the paths of the
    // files in it.
    QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        entries.append({"QLNDB/" + QDir(folder.path()).relativeFilePath(path).toUtf8(), fileContents(path)});
    }
    // The empty ink set list selects the print modes, which gives each medium a "draft", a
    // "normal" and a "high" profile.
    const StandinMediaPackage package{QStringLiteral("Canon Media ") + id.mid(6), media, {}, printers, version};
    return entries + package.entries("PrintMedia/");
}

} // namespace

bool StandinPrinterFiles::write(const QString &folder, const QString &halftonePlugin, const QDateTime &version)
{
    const QList<std::pair<QString, QList<ZipEntry>>> files{
        {QStringLiteral("Epson_SC-P800"),
         epsonFile(QStringLiteral("Epson_SC-P800"), "SC-P800 Series", {"SC-PX3V"}, halftonePlugin, version)},
        {QStringLiteral("Epson_SC-P5000"),
         epsonFile(QStringLiteral("Epson_SC-P5000"), "SC-P5000 Series", {"SC-P5070", "SC-P5080", "SC-P5050"},
                   halftonePlugin, version)},
        {QStringLiteral("Epson_SC-P5000_Vio"),
         epsonFile(QStringLiteral("Epson_SC-P5000_Vio"), "SC-P5000 Series Vio", {}, halftonePlugin, version)},
        {QStringLiteral("Canon_1000_500"), canonProFile(version)},
        {QStringLiteral("Canon_64x0"),
         canonDatabaseFile(QStringLiteral("Canon_64x0"), {"CANON;zAV6400"}, kCanon6400Media, version)},
        {QStringLiteral("Canon_8300"),
         canonDatabaseFile(QStringLiteral("Canon_8300"), {"CANON;zAV8300"}, kCanon8300Media, version)},
        {QStringLiteral("Canon_8400"),
         canonDatabaseFile(QStringLiteral("Canon_8400"), {"CANON;zAV8400"}, kCanon8300Media, version)},
    };
    // all_of stops at the first failure: archives already written stay, later ones are not made.
    // The test for an empty list is needed because writeZip() would turn one into an archive
    // without entries and report success.
    return std::all_of(files.cbegin(), files.cend(), [&folder](const auto &file) {
        const QString path = QDir(folder).filePath(file.first + QStringLiteral(".zip"));
        return !file.second.isEmpty() && writeZip(path, file.second);
    });
}
