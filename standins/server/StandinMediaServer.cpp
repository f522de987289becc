/*
 * Builds a fixed set of fine-art packages, writes the archive and the media XML of each, and
 * collects a list record for it on the way. The package list is written last, so a failed package
 * ends the run before the list is touched. The relative paths used for writing are the same
 * strings the list carries, which keeps the two in step.
 */
#include "StandinMediaServer.h"

#include "StandinMediaPackage.h"

#include "media/manager/MVXPropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// A package of two fine-art media for the printers `printers` ("VENDOR;model").
StandinMediaPackage fineArtPackage(const QString &name, const QByteArrayList &inkSets, const QByteArrayList &printers,
                                   const QDateTime &version)
{
    // The fields are set by position, so their order must match the declaration of
    // StandinMediaPackage.
    return {name,
            {{"FSBA", "Folvio Stand-in Baryta", "Fine Art"}, {"FSCR", "Folvio Stand-in Cotton Rag", "Fine Art"}},
            inkSets,
            printers,
            version};
}

// The printers the server's list names for `package`: those of its own list,
// the models of a violet-ink package ("_Vio") with the violet-ink mark.
QVariantList compatiblePrinters(const StandinMediaPackage &package)
{
    // In the "_Vio" package "EPSON;SC-P5000 Series" is listed as model "SC-P5000 Series Vio",
    // while the CSV inside the archive keeps the name without the mark.
    const QString mark = package.name.endsWith(QLatin1String("_Vio")) ? QStringLiteral(" Vio") : QString();
    QVariantList list;
    for (const QByteArray &printer : package.printers) {
        const QList<QByteArray> parts = printer.split(';');
        // value() gives an empty array for a part that is not there, so a record without a
        // semicolon does not read past the list.
        list.append(QVariantMap{{"vendor", QString::fromUtf8(parts.value(0))},
                                {"model", QString::fromUtf8(parts.value(1)) + mark}});
    }
    return list;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    // QFile creates no folders, and each media XML lies in one named after its package. If mkpath
    // fails, the open below fails too.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

} // namespace

bool StandinMediaServer::write(const QString &folder, const QDateTime &version)
{
    const QList<StandinMediaPackage> packages{
        fineArtPackage(QStringLiteral("Folvio Fine Art SC-P800"), {"PK", "MK"},
                       {"EPSON;SC-P800 Series", "EPSON;SC-PX3V"}, version),
        fineArtPackage(QStringLiteral("Folvio Fine Art SC-P5000"), {"PK", "MK"},
                       {"EPSON;SC-P5000 Series", "EPSON;SC-P5070", "EPSON;SC-P5080", "EPSON;SC-P5050"}, version),
        fineArtPackage(QStringLiteral("Folvio Fine Art SC-P5000_Vio"), {"PK", "MK"}, {"EPSON;SC-P5000 Series"},
                       version),
        fineArtPackage(QStringLiteral("Folvio Fine Art PRO-1000"), {"Default"}, {"CANON;PRO-1000 series"}, version),
    };
    QVariantList list;
    for (const StandinMediaPackage &package : packages) {
        const QString zip = package.name + QStringLiteral(".zip");
        const QString media = package.name + QStringLiteral("/media.xml");
        // The archive is written first and straight into `folder`, so that folder must already
        // exist. The empty prefix puts the ".mediapkg" folder at the top of the archive.
        if (!writeZip(QDir(folder).filePath(zip), package.entries({})) ||
            !writeFile(QDir(folder).filePath(media), package.mediaXml()))
            return false;
        list.append(QVariantMap{{"id", package.name},
                                {"name", package.name},
                                {"version", 1},
                                {"zip", zip},
                                {"media", media},
                                {"compatiblePrinters", compatiblePrinters(package)}});
    }
    return writeFile(QDir(folder).filePath(QStringLiteral("packages.plist")),
                     MVXPropertyList::write(QVariantMap{{"packages", list}, {"last_update", version}}));
}
